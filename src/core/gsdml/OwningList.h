#pragma once

// The one list type of the GSDML model: it owns its items, keeps document
// order and frees them from the last to the first. The list rule that fills
// it (skip comments and foreign nodes, stop at the first failing item) lives
// here too, so every element class holds only its fields and its reader.

#include <cstddef>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <type_traits>
#include <vector>

namespace quildor {

struct ReadContext;

template <class T> class TOwningList {
public:
    std::vector<std::unique_ptr<T>> Items;

    TOwningList() = default;
    TOwningList(const TOwningList&) = delete;
    TOwningList& operator=(const TOwningList&) = delete;
    TOwningList(TOwningList&&) noexcept = default;
    TOwningList& operator=(TOwningList&&) noexcept = default;
    ~TOwningList() { Clear(); }

    std::size_t Count() const { return Items.size(); }
    bool Empty() const { return Items.empty(); }
    T* operator[](std::size_t i) const { return Items[i].get(); }
    T& Add(std::unique_ptr<T> item) { return *Items.emplace_back(std::move(item)); }
    void Clear()
    {
        while (!Items.empty())
            Items.pop_back();
    }

    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }
};

// Element and attribute names compared exactly; inline, as the decoder
// compares names far more often than anything else.
inline bool Same_Name(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == 0)
            return true;
        ++a;
        ++b;
    }
    return false;
}

// Number of element children of `parent` named `name`; lets a list reserve
// exactly what it needs so no vector slack stays in the model.
inline std::size_t Count_Children(pugi::xml_node parent, const char* name)
{
    std::size_t n = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && Same_Name(c.name(), name))
            ++n;
    return n;
}

// Marks in `ctx` that the list `parent` stopped at its failing `item`, so a
// parent that goes on without the list's result can say what was left out.
void Note_List_Stop(ReadContext& ctx, pugi::xml_node parent, pugi::xml_node item);

// The list rule: walk the children of `parent` in document order; comments
// and nodes of any other name are skipped; each child named `itemName`
// becomes a new T read by `read`; the first item whose reader fails is
// discarded and ends the walk with false. An element without matching
// children gives an empty list and true.
//
// `Read` is the item class's reader, given as a template argument so the
// call is direct: Read_List<&TSlotItem::Read_SlotItem>(list, node, "SlotItem", ctx).
// One item: `c` read into a new T by `Read` and appended; false (the item
// discarded and the stop noted) when the reader fails. Lists whose element
// mixes several item kinds call it once per kind.

template <class M> struct Reader_Of;
template <class C> struct Reader_Of<bool (C::*)(pugi::xml_node, ReadContext&)> {
    using type = C;
};

template <auto Read, class T> bool Read_Item(TOwningList<T>& list, pugi::xml_node c, ReadContext& ctx)
{
    // The item is a T, or the kind derived from T whose reader `Read` is
    // (lists that hold several kinds under one base).
    using Reader = typename Reader_Of<decltype(Read)>::type;
    using Item = std::conditional_t<std::is_base_of_v<Reader, T>, T, Reader>;
    auto item = std::make_unique<Item>();
    if (!((*item).*Read)(c, ctx)) {
        Note_List_Stop(ctx, c.parent(), c);
        return false;
    }
    list.Items.push_back(std::move(item));
    return true;
}

template <auto Read, class T>
bool Read_List(TOwningList<T>& list, pugi::xml_node parent, const char* itemName, ReadContext& ctx)
{
    list.Items.reserve(list.Items.size() + Count_Children(parent, itemName));
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !Same_Name(c.name(), itemName))
            continue;
        if (!Read_Item<Read>(list, c, ctx))
            return false;
    }
    return true;
}

} // namespace quildor
