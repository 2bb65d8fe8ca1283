/*
 * Builds the catalog window's tree in one pass. Build_Catalog_Tree adds a group entry for each
 * main family, vendor and product family in the catalog's own order. For each decoded document,
 * Build_File_Leaves then adds one TCat_Device leaf per access point, under that file's category
 * and sub-category groups. Every leaf carries its shown texts plus a folded Search_Text, which
 * Cat_Device_Matches compares with the folded filter. Parent and Row are set as entries are
 * appended, so a view can move up and across the tree without searching.
 */
#include "catalog/Catalog_Walk.h"

#include "catalog/CatalogGsdml.h"
#include "catalog/UPROFINETCatalog.h"

#include <cctype>

namespace quildor {

using namespace catalog_detail;

namespace {

TCat_Tree_Entry* Add_Entry(TCat_Tree_Entry& parent, std::string text)
{
    auto entry = std::make_unique<TCat_Tree_Entry>();
    entry->Text = std::move(text);
    entry->Parent = &parent;
    // Row is the child count before the append, so it equals the entry's index among its parent's
    // children as long as children are only ever appended.
    entry->Row = static_cast<int>(parent.Children.size());
    return parent.Children.emplace_back(std::move(entry)).get();
}

// Linear search over the groups made so far; the caller owns `known` per file, so a group is
// reused only within the same document.
TCat_Tree_Entry* Find_Or_Add_Group(TCat_Tree_Entry& parent, std::vector<TCat_Tree_Entry*>& known,
                                   const std::string& text)
{
    for (TCat_Tree_Entry* e : known)
        if (e->Text == text)
            return e;
    return known.emplace_back(Add_Entry(parent, text));
}

void Add_Search_Text(std::string& out, std::string_view text)
{
    // Folding drops every blank, line feeds included, so a folded filter never holds a line feed
    // and a match cannot span two joined texts. An empty text still adds its separator.
    if (!out.empty())
        out += '\n';
    out += Cat_Search_Fold(text);
}

void Build_File_Leaves(TCat_Tree& tree, const TCat_GSDML& entry, TCat_Tree_Entry& familyEntry,
                       const std::string& mainKey, const std::string& vendorKey, const std::string& familyKey)
{
    const TGSDML& doc = *entry.GSDML;
    const std::string fileName(entry.File_Name());
    const std::string fileDate = Gsdml_File_Date(fileName);
    // Categories of this file only.
    std::vector<TCat_Tree_Entry*> categories;
    // Sub-category groups are kept per category entry: the same sub-category text under two
    // categories gives two separate entries.
    std::vector<std::pair<TCat_Tree_Entry*, std::vector<TCat_Tree_Entry*>>> subCategories;
    For_Each_Access_Point(doc, [&](const TModuleInfo& info) {
        auto device = std::make_unique<TCat_Device>();
        TCat_Device& d = *device;
        d.Entry = &entry;
        d.Main_Family = mainKey;
        d.Vendor = vendorKey;
        d.Product_Family = familyKey;
        d.Module_Name_ID = std::string(info.FName);
        d.Module_Name = Text_Lookup(doc, info.FName);
        d.Order_Number = std::string(info.FOrderNumber);
        d.Description = info.FInfoText.empty() ? std::string() : Text_Lookup(doc, info.FInfoText);
        d.Software_Release = std::string(info.FSoftwareRelease);
        d.Hardware_Release = std::string(info.FHardwareRelease);
        d.File_Name = fileName;
        d.File_Date = fileDate;

        TCat_Tree_Entry* parent = &familyEntry;
        // An access point without a category reference hangs directly under the product family. A
        // sub-category reference is read only when a category reference is present.
        if (!info.FCategoryRef.empty()) {
            // Category_Ref and Category differ when the document lists a CategoryItem with that
            // ID. In that case Category takes the item's text, while Category_Ref keeps the
            // reference itself through the lookup.
            d.Category_Ref = Text_Lookup(doc, info.FCategoryRef);
            d.Category = Category_Text(doc, info.FCategoryRef);
            TCat_Tree_Entry* category = Find_Or_Add_Group(familyEntry, categories, d.Category);
            parent = category;
            if (!info.FSubCategory1Ref.empty()) {
                d.Sub_Category = Category_Text(doc, info.FSubCategory1Ref);
                std::vector<TCat_Tree_Entry*>* subs = nullptr;
                for (auto& [owner, list] : subCategories)
                    if (owner == category)
                        subs = &list;
                if (!subs)
                    subs = &subCategories.emplace_back(category, std::vector<TCat_Tree_Entry*>{}).second;
                parent = Find_Or_Add_Group(*category, *subs, d.Sub_Category);
            }
        }
        for (std::string_view text :
             {std::string_view(d.Main_Family), std::string_view(d.Vendor), std::string_view(d.Product_Family),
              std::string_view(d.Category), std::string_view(d.Sub_Category), std::string_view(d.Module_Name),
              std::string_view(d.Order_Number), std::string_view(d.File_Name)})
            Add_Search_Text(d.Search_Text, text);
        // The leaf text is searchable as well; since blanks are folded away, typing "name(file)"
        // finds it.
        std::string leafText = d.Leaf_Text();
        Add_Search_Text(d.Search_Text, leafText);
        TCat_Tree_Entry* leaf = Add_Entry(*parent, std::move(leafText));
        leaf->Device = std::move(device);
        tree.Leaves.push_back(leaf);
    });
}

} // namespace

const TGSDML& TCat_Device::GSDML() const
{
    // Valid only for devices made by Build_File_Leaves, which sets Entry and runs only for entries
    // whose document is present.
    return *Entry->GSDML;
}

std::string TCat_Device::Leaf_Text() const
{
    return Module_Name + " (" + File_Name + ")";
}

std::unique_ptr<TCat_Tree> Build_Catalog_Tree(const TPROFINET_Catalog& catalog)
{
    auto tree = std::make_unique<TCat_Tree>();
    for (const auto& main : catalog.MainFamily_list) {
        TCat_Tree_Entry* mainEntry = Add_Entry(tree->Root, main->FMainFamily);
        for (const auto& vendor : main->Vendor_List) {
            TCat_Tree_Entry* vendorEntry = Add_Entry(*mainEntry, vendor->FVendor);
            for (const auto& family : vendor->ProductFamily_List) {
                TCat_Tree_Entry* familyEntry = Add_Entry(*vendorEntry, family->FProductFamily);
                for (const auto& entry : family->GSDML_List)
                    if (entry->GSDML)
                        Build_File_Leaves(*tree, *entry, *familyEntry, main->FMainFamily, vendor->FVendor,
                                          family->FProductFamily);
            }
        }
    }
    // The root's children have no parent entry of their own.
    for (const auto& top : tree->Root.Children)
        top->Parent = nullptr;
    return tree;
}

std::string Cat_Search_Fold(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // ASCII bytes: blanks are dropped and letters lowered, so "Ab C" becomes "abc".
        if (u < 0x80) {
            if (!std::isspace(u))
                out += static_cast<char>(std::tolower(u));
            continue;
        }
        // The capitals of UTF-8's Latin-1 letters (U+00C0 to U+00DE but the
        // sign U+00D7), as vendor and device names of Western makers use
        // them: "GERÄT" finds "Gerät". Other bytes are kept as they are.
        if (u == 0xC3 && i + 1 < text.size()) {
            // For example, "Ä" (C3 84) becomes "ä" (C3 A4), while "×" (C3 97) stays as it is. A C3
            // as the very last byte falls through and is kept unchanged.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            out += static_cast<char>(u);
            out += static_cast<char>((next >= 0x80 && next <= 0x9E && next != 0x97) ? next + 0x20 : next);
            ++i;
            continue;
        }
        // A no-break space (U+00A0) is a blank too.
        if (u == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            // Skips both bytes of the no-break space.
            ++i;
            continue;
        }
        out += static_cast<char>(u);
    }
    return out;
}

bool Cat_Device_Matches(const TCat_Device& device, std::string_view filter)
{
    const std::string wanted = Cat_Search_Fold(filter);
    // A filter that is empty, or holds only blanks, matches every device.
    return wanted.empty() || device.Search_Text.find(wanted) != std::string::npos;
}

std::string Gsdml_File_Date(std::string_view file_name)
{
    std::string_view stem = file_name;
    // Only the text after the last dot is removed, so the dot in "V2.35" stays in the stem.
    if (const auto dot = stem.rfind('.'); dot != std::string_view::npos)
        stem = stem.substr(0, dot);
    // The last dash-separated part of eight digits that reads as a date.
    while (!stem.empty()) {
        const auto dash = stem.rfind('-');
        // Parts are tried from the right. For "…-Device-20201005-071447.xml", the part "071447"
        // fails the eight-digit test, then "20201005" gives month 10 and day 05, so the result is
        // "2020-10-05".
        const std::string_view part = dash == std::string_view::npos ? stem : stem.substr(dash + 1);
        bool digits = part.size() == 8;
        for (char c : part)
            digits = digits && c >= '0' && c <= '9';
        if (digits) {
            const int month = (part[4] - '0') * 10 + (part[5] - '0');
            const int day = (part[6] - '0') * 10 + (part[7] - '0');
            // Only these ranges are checked; the four year digits pass as they are.
            if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
                return std::string(part.substr(0, 4)) + "-" + std::string(part.substr(4, 2)) + "-" +
                       std::string(part.substr(6, 2));
        }
        // With no dash left, the whole stem has been tested once, and the name carries no date.
        if (dash == std::string_view::npos)
            break;
        stem = stem.substr(0, dash);
    }
    return {};
}

} // namespace quildor
