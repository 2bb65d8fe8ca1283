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
#include "gsdml/TextArena.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace quildor {

class TExternalTextList;

struct ReadContext {
    TextArena& Texts;
    std::string Error; // first rule that failed, empty while all is well
    // While the other languages are read, their text IDs are shared with the
    // primary language's copies instead of being stored again.
    const TExternalTextList* Known_Text_Ids = nullptr;

    std::string_view Store(const char* s) { return Texts.Store(std::string_view(s)); }

    // Records a missing mandatory element and returns false.
    bool Missing(pugi::xml_node where, const char* child);
    // Records an attribute whose value cannot be converted and returns false.
    bool Bad_Value(pugi::xml_node where, const char* attribute, const char* value);
    // A child's failure whose result the parent does not use.
    void Forget() { Error.clear(); }
};

// Path of `node` below ApplicationProcess, with the ID of every item, for
// error texts.
std::string Node_Path(pugi::xml_node node);

inline void Read_Text(pugi::xml_node n, const char* name, std::string_view& field, ReadContext& ctx)
{
    if (pugi::xml_attribute a = n.attribute(name))
        field = ctx.Store(a.value());
}

template <class U> inline void Read_Int(pugi::xml_node n, const char* name, U& field, int32_t def = 0)
{
    if (pugi::xml_attribute a = n.attribute(name))
        field = static_cast<U>(StrToIntDef(a.value(), def));
}

inline void Read_Flag(pugi::xml_node n, const char* name, bool& field)
{
    if (pugi::xml_attribute a = n.attribute(name))
        field = Is_True_Text(a.value());
}

// Conversion without a default: a present value that is not an integer
// makes the reader fail.
template <class U> inline bool Read_Int_Strict(pugi::xml_node n, const char* name, U& field, ReadContext& ctx)
{
    if (pugi::xml_attribute a = n.attribute(name)) {
        std::optional<int32_t> v = Str_To_Int(a.value());
        if (!v)
            return ctx.Bad_Value(n, name, a.value());
        field = static_cast<U>(*v);
    }
    return true;
}

// Decimal number with the separator of the current C locale (the user's,
// once the application has set it); 0 when the text is not a number.
void Read_Float(pugi::xml_node n, const char* name, float& field);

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

// Creates `field`, reads it with `read` and returns the reader's result.
template <class T>
inline bool Read_Child(std::unique_ptr<T>& field, pugi::xml_node c, ReadContext& ctx,
                       bool (T::*read)(pugi::xml_node, ReadContext&))
{
    field = std::make_unique<T>();
    return ((*field).*read)(c, ctx);
}

// Optional child whose result is used: absent gives true.
template <class T>
inline bool Read_Optional(std::unique_ptr<T>& field, pugi::xml_node parent, const char* name,
                          ReadContext& ctx, bool (T::*read)(pugi::xml_node, ReadContext&))
{
    pugi::xml_node c = parent.child(name);
    if (!c)
        return true;
    return Read_Child(field, c, ctx, read);
}

// Optional child whose result is not used.
template <class T>
inline void Read_Optional_Unused(std::unique_ptr<T>& field, pugi::xml_node parent, const char* name,
                                 ReadContext& ctx, bool (T::*read)(pugi::xml_node, ReadContext&))
{
    if (!Read_Optional(field, parent, name, ctx, read))
        ctx.Forget();
}

inline bool Is_Element(pugi::xml_node c, const char* name)
{
    return c.type() == pugi::node_element && std::strcmp(c.name(), name) == 0;
}

} // namespace quildor
