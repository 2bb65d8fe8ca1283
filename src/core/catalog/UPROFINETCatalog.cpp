/*
 * Keeps decoded GSDML documents in a tree of owned lists: main family, then vendor, then product
 * family, then filed document. Each level is searched front to back by exact key, so the first
 * match wins and listing order is insertion order. Insert_in_Catalog walks the three levels,
 * creates what is missing and refuses a file name already filed in the product family it reaches.
 * Present_in_Catalog walks the same path without creating anything, and Count sums the leaves.
 */
#include "catalog/UPROFINETCatalog.h"

#include "catalog/CatalogGsdml.h"
#include "common/UComon.h"

#include <algorithm>

namespace quildor {

using namespace catalog_detail;

namespace {

// Returns the first element whose member `key` equals `wanted`, as a raw pointer that the list
// keeps owning.
template <class List, class Key> auto* First_With_Key(const List& list, Key key, std::string_view wanted)
{
    for (const auto& item : list)
        if (item.get()->*key == wanted)
            return item.get();
    // The cast gives a miss the same pointer type as a hit; a bare nullptr would deduce
    // std::nullptr_t and clash with the auto* return.
    return static_cast<decltype(list.front().get())>(nullptr);
}

} // namespace

// --- the filing tree ------------------------------------------------------

TCat_GSDML::TCat_GSDML(std::unique_ptr<TGSDML> doc) : GSDML(std::move(doc)) {}
TCat_GSDML::~TCat_GSDML() = default;

std::string_view TCat_GSDML::File_Name() const
{
    // An entry without a document reports an empty name.
    return GSDML ? catalog_detail::File_Name(*GSDML) : std::string_view();
}

TCat_GSDML* TCat_ProductFamily::SearchGSDML(std::string_view Name_GSDML) const
{
    for (const auto& entry : GSDML_List)
        if (entry->File_Name() == Name_GSDML)
            return entry.get();
    return nullptr;
}

TCat_ProductFamily* TCat_Vendor::SearchProductFamily(std::string_view ProductFamily) const
{
    return First_With_Key(ProductFamily_List, &TCat_ProductFamily::FProductFamily, ProductFamily);
}

TCat_Vendor* TCat_MainFamily::SearchVendor(std::string_view Vendor) const
{
    return First_With_Key(Vendor_List, &TCat_Vendor::FVendor, Vendor);
}

TPROFINET_Catalog::TPROFINET_Catalog() = default;
TPROFINET_Catalog::~TPROFINET_Catalog() = default;

TCat_MainFamily* TPROFINET_Catalog::SearchMainFamily(std::string_view MainFamily) const
{
    return First_With_Key(MainFamily_list, &TCat_MainFamily::FMainFamily, MainFamily);
}

bool TPROFINET_Catalog::Insert_in_Catalog(std::unique_ptr<TGSDML> app_GSDML)
{
    if (!app_GSDML)
        return false;
    const TGSDML& doc = *app_GSDML;
    // These views point into the document, which stays alive until it moves into the tree at the
    // end; each level copies its key into a string when the level is created.
    const std::string_view mainKey = Main_Family(doc);
    const std::string_view vendorKey = Vendor_Name(doc);
    const std::string_view familyKey = Product_Family(doc);

    TCat_MainFamily* main = SearchMainFamily(mainKey);
    TCat_Vendor* vendor = nullptr;
    TCat_ProductFamily* family = nullptr;
    // A new main family has no vendors, so vendor and family stay null here and are both created
    // below.
    if (!main) {
        main = MainFamily_list.emplace_back(std::make_unique<TCat_MainFamily>(std::string(mainKey))).get();
    } else if ((vendor = main->SearchVendor(vendorKey)) != nullptr) {
        family = vendor->SearchProductFamily(familyKey);
        if (!family) {
            family = vendor->ProductFamily_List
                         .emplace_back(std::make_unique<TCat_ProductFamily>(std::string(familyKey)))
                         .get();
        } else if (family->SearchGSDML(File_Name(doc))) {
            // Same keys and same file name: the document is destroyed with app_GSDML on return and
            // nothing is added. Inserting a.xml under (M, V, F) twice creates three levels the
            // first time and returns false the second.
            return false;
        }
    }
    if (!vendor)
        vendor = main->Vendor_List.emplace_back(std::make_unique<TCat_Vendor>(std::string(vendorKey))).get();
    if (!family)
        family = vendor->ProductFamily_List
                     .emplace_back(std::make_unique<TCat_ProductFamily>(std::string(familyKey)))
                     .get();
    // Ownership passes to the tree; the key views above are not used past this point.
    family->GSDML_List.push_back(std::make_unique<TCat_GSDML>(std::move(app_GSDML)));
    return true;
}

bool TPROFINET_Catalog::Present_in_Catalog(const TGSDML& app_GSDML) const
{
    const TCat_MainFamily* main = SearchMainFamily(Main_Family(app_GSDML));
    const TCat_Vendor* vendor = main ? main->SearchVendor(Vendor_Name(app_GSDML)) : nullptr;
    const TCat_ProductFamily* family =
        vendor ? vendor->SearchProductFamily(Product_Family(app_GSDML)) : nullptr;
    return family && family->SearchGSDML(File_Name(app_GSDML));
}

std::size_t TPROFINET_Catalog::Count() const
{
    std::size_t n = 0;
    for (const auto& main : MainFamily_list)
        for (const auto& vendor : main->Vendor_List)
            for (const auto& family : vendor->ProductFamily_List)
                n += family->GSDML_List.size();
    return n;
}

int Cat_Problem_Text_Index(TCat_Problem_Kind kind)
{
    switch (kind) {
    case TCat_Problem_Kind::Read_Only:
        return 1311;
    case TCat_Problem_Kind::Not_Valid:
        return 1312;
    case TCat_Problem_Kind::Not_Well_Formed:
        return 1313;
    case TCat_Problem_Kind::Already_Filed:
        return 1314;
    case TCat_Problem_Kind::Error:
        return 1315;
    case TCat_Problem_Kind::Too_Large:
        return 1316;
    case TCat_Problem_Kind::Loaded_In_Part:
        return 1317;
    }
    // Reached only by a value outside the enumerators, which shares the Error text.
    return 1315;
}

int Cat_Problems_Heading_Index(const std::vector<TCat_Problem>& problems)
{
    // A single Loaded_In_Part entry anywhere picks the second heading; an empty list gives the
    // first.
    for (const TCat_Problem& p : problems)
        if (Is_Filed_Problem(p.Kind))
            return 1318;
    return 1310;
}

} // namespace quildor
