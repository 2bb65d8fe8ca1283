#pragma once

// The few parts of a decoded document the catalog reads, in one place.

#include "gsdml/TGSDML.h"

#include <memory>
#include <string>
#include <string_view>

namespace quildor::catalog_detail {

// Children that the document holds by value or by owning pointer alike.
template <class T> const T& Ref(const T& x)
{
    return x;
}
template <class T> const T& Ref(const std::unique_ptr<T>& x)
{
    return *x;
}
template <class T> const T& Ref(T* x)
{
    return *x;
}

inline std::string_view Main_Family(const TGSDML& d)
{
    return Ref(Ref(Ref(d.ProfileBody).DeviceFunction).Family).FMainFamily;
}
inline std::string_view Vendor_Name(const TGSDML& d)
{
    return Ref(Ref(d.ProfileBody).DeviceIdentity).FVendorName;
}
inline std::string_view Product_Family(const TGSDML& d)
{
    return Ref(Ref(Ref(d.ProfileBody).DeviceFunction).Family).FProductFamily;
}
inline std::string_view File_Name(const TGSDML& d)
{
    return d.FGSDML_FileName;
}

inline std::string Text_Lookup(const TGSDML& d, std::string_view id)
{
    return std::string(d.GetString_ExternalTextList(id));
}

// The words of a category reference: the text of the `CategoryItem` whose ID
// it names, or the reference through the text lookup when the document lists
// no such item (older files name the text directly).
inline std::string Category_Text(const TGSDML& d, std::string_view ref)
{
    const auto& process = Ref(Ref(d.ProfileBody).ApplicationProcess);
    if (process.CategoryList)
        for (const auto& item : Ref(process.CategoryList).CategoryList.Items)
            if (Ref(item).FID == ref && !Ref(item).FTextId.empty())
                return Text_Lookup(d, Ref(item).FTextId);
    return Text_Lookup(d, ref);
}

// Calls f(const TModuleInfo&) for every access point in document order.
template <class F> void For_Each_Access_Point(const TGSDML& d, F&& f)
{
    const auto& process = Ref(Ref(d.ProfileBody).ApplicationProcess);
    if (!process.DeviceAccessPointList)
        return;
    for (const auto& item : Ref(process.DeviceAccessPointList).DevAccPointItemList.Items)
        f(Ref(Ref(item).ModuleInfo));
}

} // namespace quildor::catalog_detail
