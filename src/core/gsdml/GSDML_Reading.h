#pragma once

// Reading conventions shared by every element reader (decoder internals).
//
// - An attribute is read only when present; an absent one leaves the field
//   at its constructor value.
// - Integers go through the one conversion with a default (StrToIntDef) and
//   are stored in the field's width, truncated to its low bits.
// - Booleans: trimmed, upper-cased, true only for "TRUE".
// - Texts are copied into the document's arena.
// - A reader that fails records the first rule that failed in the context;
//   a parent that does not use a child's result forgets that record again.

#include "common/UComon.h"
#include "gsdml/OwningList.h"
#include "gsdml/TextArena.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

class TExternalTextList;

// A list whose reading stopped at a failing item while the element holding
// it went on (its result is not used): the items before stay in the model,
// the failing one and every one after it are missing.
struct TGSDML_List_Stop {
    std::string List;            // path of the list element, with the IDs of its owners
    std::string Item;            // the failing item: element name, ID when it has one
    std::size_t Item_Number = 0; // its position among the list's items, from 1
    std::string Rule;            // the first rule that failed in it
    std::string Access_Point_ID; // ID of the access point it lies in; empty outside one
    std::string Module_ID;       // ID of the module item it lies in; empty outside one
};

struct ReadContext {
    TextArena& Texts;
    std::string Error; // first rule that failed, empty while all is well
    // While the other languages are read, their text IDs are shared with the
    // primary language's copies instead of being stored again.
    const TExternalTextList* Known_Text_Ids = nullptr;
    // Every list stop whose failure a parent forgot, in document order.
    std::vector<TGSDML_List_Stop>* Stops = nullptr;
    // The outermost list that stopped since the last rule failed; recorded
    // when the failure is forgotten.
    pugi::xml_node Stopped_List;
    pugi::xml_node Stopped_Item;

    std::string_view Store(const char* s) { return Texts.Store(std::string_view(s)); }

    // Records a missing mandatory element and returns false.
    bool Missing(pugi::xml_node where, const char* child);
    // Records an attribute whose value cannot be converted and returns false.
    bool Bad_Value(pugi::xml_node where, const char* attribute, const char* value);
    // A list stopped at its failing item `item`.
    void List_Stopped(pugi::xml_node list, pugi::xml_node item)
    {
        Stopped_List = list;
        Stopped_Item = item;
    }
    // A child's failure whose result the parent does not use; a list that
    // stopped on the way is recorded.
    void Forget()
    {
        if (Stopped_List)
            Record_Stop();
        Error.clear();
    }
    void Record_Stop();
};

// Path of `node` below ApplicationProcess, with the ID of every item, for
// error texts.
std::string Node_Path(pugi::xml_node node);

// The attributes of one element, collected once so that a reader looking
// up its fields compares lengths first and calls into the parser only once
// per attribute. The first attribute of a name wins, as the parser's own
// lookup would give it.
class Attrs {
public:
    explicit Attrs(pugi::xml_node n) : FNode(n)
    {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (FCount == kMax) {
                FOverflow = true;
                break;
            }
            const char* name = a.name();
            const uint64_t bit = Mask_Bit(name);
            if ((FMask & bit) != 0 && Collected(name))
                continue; // a later attribute of the same name never counts
            FMask |= bit;
            FItems[FCount++] = {name, a.value()};
        }
    }
    // Value of the attribute `name`, or null when absent.
    const char* Find(const char* name) const
    {
        // Most fields of a wide element are absent: their first two letters
        // rule them out without a walk over the attributes.
        if (!FOverflow && (FMask & Mask_Bit(name)) == 0)
            return nullptr;
        // Readers ask for their fields mostly in the order files write them,
        // so the search starts after the last hit. Names are unique here, so
        // where it starts does not change what it finds.
        for (std::size_t n = 0, i = FNext; n < FCount; ++n, ++i) {
            if (i == FCount)
                i = 0;
            if (Same_Name(FItems[i].name, name)) {
                FNext = i + 1 == FCount ? 0 : i + 1;
                return FItems[i].value;
            }
        }
        if (FOverflow)
            if (pugi::xml_attribute a = FNode.attribute(name))
                return a.value();
        return nullptr;
    }
    pugi::xml_node Node() const { return FNode; }

private:
    static constexpr std::size_t kMax = 48;
    static uint64_t Mask_Bit(const char* name)
    {
        const auto a = static_cast<unsigned char>(name[0]);
        const auto b = a ? static_cast<unsigned char>(name[1]) : 0u;
        return uint64_t{1} << ((a * 7u + b) & 63u);
    }
    bool Collected(const char* name) const
    {
        for (std::size_t i = 0; i < FCount; ++i)
            if (Same_Name(FItems[i].name, name))
                return true;
        return false;
    }
    uint64_t FMask = 0;
    mutable std::size_t FNext = 0;
    struct Item {
        const char* name;
        const char* value;
    };
    pugi::xml_node FNode;
    Item FItems[kMax];
    std::size_t FCount = 0;
    bool FOverflow = false;
};

inline void Read_Text(const Attrs& at, const char* name, std::string_view& field, ReadContext& ctx)
{
    if (const char* v = at.Find(name))
        field = ctx.Store(v);
}

template <class U> inline void Read_Int(const Attrs& at, const char* name, U& field, int32_t def = 0)
{
    if (const char* v = at.Find(name))
        field = static_cast<U>(StrToIntDef(v, def));
}

inline void Read_Flag(const Attrs& at, const char* name, bool& field)
{
    if (const char* v = at.Find(name))
        field = Is_True_Text(v);
}

// Conversion without a default: a present value that is not an integer
// makes the reader fail.
template <class U> inline bool Read_Int_Strict(const Attrs& at, const char* name, U& field, ReadContext& ctx)
{
    if (const char* v = at.Find(name)) {
        std::optional<int32_t> n = Str_To_Int(v);
        if (!n)
            return ctx.Bad_Value(at.Node(), name, v);
        field = static_cast<U>(*n);
    }
    return true;
}

// The single attribute of a child element.
inline void Read_Text(pugi::xml_node n, const char* name, std::string_view& field, ReadContext& ctx)
{
    if (pugi::xml_attribute a = n.attribute(name))
        field = ctx.Store(a.value());
}

// Decimal number with the separator of the current C locale (the user's,
// once the application has set it); 0 when the text is not a number.
void Read_Float(const Attrs& at, const char* name, float& field);

// "TextId" of the child element `child`; false when the child is absent.
inline bool Read_Child_TextId(pugi::xml_node n, const char* child, std::string_view& field, ReadContext& ctx,
                              const char* attribute = "TextId")
{
    pugi::xml_node c = n.child(child);
    if (!c)
        return false;
    Read_Text(c, attribute, field, ctx);
    return true;
}

// The first child element of each of N names, found in one walk over the
// children (a reader with many optional children would otherwise walk them
// once per name).
template <std::size_t N> class Kids {
public:
    Kids(pugi::xml_node parent, const char* const (&names)[N])
    {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            const char* name = c.name();
            for (std::size_t i = 0; i < N; ++i)
                if (!FNodes[i] && Same_Name(name, names[i])) {
                    if (c.type() == pugi::node_element)
                        FNodes[i] = c;
                    break;
                }
        }
    }
    pugi::xml_node operator[](std::size_t i) const { return FNodes[i]; }

private:
    pugi::xml_node FNodes[N];
};

// Creates `field`, reads it with `Read` and returns the reader's result.
template <auto Read, class T>
inline bool Read_Child(std::unique_ptr<T>& field, pugi::xml_node c, ReadContext& ctx)
{
    field = std::make_unique<T>();
    return ((*field).*Read)(c, ctx);
}

// Optional child (already looked up) whose result is used: absent gives true.
template <auto Read, class T>
inline bool Read_Optional(std::unique_ptr<T>& field, pugi::xml_node c, ReadContext& ctx)
{
    return c ? Read_Child<Read>(field, c, ctx) : true;
}

// Optional child (already looked up) whose result is not used.
template <auto Read, class T>
inline void Read_Optional_Unused(std::unique_ptr<T>& field, pugi::xml_node c, ReadContext& ctx)
{
    if (c && !Read_Child<Read>(field, c, ctx))
        ctx.Forget();
}

// Optional child whose result is used: absent gives true.
template <auto Read, class T>
inline bool Read_Optional(std::unique_ptr<T>& field, pugi::xml_node parent, const char* name,
                          ReadContext& ctx)
{
    pugi::xml_node c = parent.child(name);
    if (!c)
        return true;
    return Read_Child<Read>(field, c, ctx);
}

// Optional child whose result is not used.
template <auto Read, class T>
inline void Read_Optional_Unused(std::unique_ptr<T>& field, pugi::xml_node parent, const char* name,
                                 ReadContext& ctx)
{
    if (!Read_Optional<Read>(field, parent, name, ctx))
        ctx.Forget();
}

inline bool Is_Element(pugi::xml_node c, const char* name)
{
    return c.type() == pugi::node_element && Same_Name(c.name(), name);
}

} // namespace quildor
