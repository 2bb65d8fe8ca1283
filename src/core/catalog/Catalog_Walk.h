#pragma once

// The one walk over the device catalog: every access point of every filed
// document, with every text a window shows of it, arranged as the tree the
// catalog window shows (main family, vendor, product family, then per file
// its categories and sub-categories). A window builds its view over this
// tree; the catalog itself keeps no handle of any window.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

class TGSDML;
class TCat_GSDML;
class TPROFINET_Catalog;

// One device access point of a filed document.
struct TCat_Device {
    const TCat_GSDML* Entry = nullptr; // the filed document, owned by the catalog
    std::string Main_Family;
    std::string Vendor;
    std::string Product_Family;
    std::string Module_Name_ID; // text ID of the access point's name
    std::string Module_Name;    // that name through the document's text lookup
    // The category reference through the text lookup: what the network file
    // keeps to find the access point again, so it never changes meaning.
    std::string Category_Ref;
    // The words of the category and sub-category: the text of the
    // `CategoryItem` the reference names, or the reference through the
    // text lookup when the document has no such item.
    std::string Category;
    std::string Sub_Category;
    std::string Order_Number;
    std::string Description; // the access point's InfoText through the text lookup
    std::string Software_Release;
    std::string Hardware_Release;
    std::string File_Name;
    std::string File_Date; // "YYYY-MM-DD" from the file name, or empty
    // Every text above that the tree shows, and the leaf text, folded (Cat_Search_Fold) and
    // separated by line feeds, for the search field.
    std::string Search_Text;

    const TGSDML& GSDML() const;
    // The leaf's text: the name, a blank and the file name in parentheses.
    std::string Leaf_Text() const;
};

// One entry of the tree: a group (Device null) or a device leaf.
struct TCat_Tree_Entry {
    std::string Text;
    std::unique_ptr<TCat_Device> Device;
    TCat_Tree_Entry* Parent = nullptr; // null for the top level's parent (the root)
    int Row = 0;                       // position among the parent's children
    std::vector<std::unique_ptr<TCat_Tree_Entry>> Children;
};

struct TCat_Tree {
    TCat_Tree_Entry Root;                       // its children are the main families
    std::vector<const TCat_Tree_Entry*> Leaves; // every device leaf, in the documents' order
};

// Walks the catalog once. Entries come in filing order (nothing is sorted);
// categories are grouped per file, so two files of one product family that
// use the same category each get their own category entry.
std::unique_ptr<TCat_Tree> Build_Catalog_Tree(const TPROFINET_Catalog& catalog);

// What the search compares: letters in lower case (ASCII and the Latin-1
// letters of UTF-8), every blank (no-break space included) left out.
std::string Cat_Search_Fold(std::string_view text);

// Search field rule: true when the folded `filter` is empty or is found in
// one of the device's shown texts (families, vendor, categories, name, order
// number, file name), letter case and blanks ignored.
bool Cat_Device_Matches(const TCat_Device& device, std::string_view filter);

// The date a GSDML file name carries by the naming convention
// ("GSDML-V2.35-Maker-Device-20201005.xml", optionally followed by a time
// "-071447"), as "YYYY-MM-DD"; empty when the name carries none.
std::string Gsdml_File_Date(std::string_view file_name);

} // namespace quildor
