#pragma once

// The device catalog: every decoded GSDML document of the catalog folder,
// filed by main family, vendor and product family, plus the display lists
// the catalog window rebuilds on every show.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

class TGSDML;

// An entry of the window's tree view. The view owns its entries; the core
// only keeps the handle to find the device behind a clicked leaf.
using TTree_Node = void*;

// One device access point shown as a leaf.
struct TCat_Node {
    std::string FModuleNameID;    // text ID of the access point's name
    std::string FModuleName;      // that name through the document's text lookup
    std::string FCategoryRef;     // the category reference through the text lookup
    std::string FSubCategory1Ref; // left empty, as the network window expects
    std::string FOrderNumber;     // for the search field
    TTree_Node Node = nullptr;
};

struct TCat_SubCategory1Ref {
    std::string FSubCategory1Ref;
    std::vector<std::unique_ptr<TCat_Node>> List_Node_Device;
    TTree_Node Node = nullptr;
};

struct TCat_CategoryRef {
    std::string FCategoryRef;
    std::vector<std::unique_ptr<TCat_SubCategory1Ref>> SubCategory1RefList;
    std::vector<std::unique_ptr<TCat_Node>> List_Node_Device;
    TTree_Node Node = nullptr;
};

// One filed document.
class TCat_GSDML {
public:
    explicit TCat_GSDML(std::unique_ptr<TGSDML> doc);
    ~TCat_GSDML();
    TCat_GSDML(const TCat_GSDML&) = delete;
    TCat_GSDML& operator=(const TCat_GSDML&) = delete;

    // The document's file name (without folder).
    std::string_view File_Name() const;
    // Discards the display lists.
    void Clear_Display();

    std::unique_ptr<TGSDML> GSDML;
    std::vector<std::unique_ptr<TCat_Node>> List_Node_Device; // access points without category
    std::vector<std::unique_ptr<TCat_CategoryRef>> CategoryRefList;
};

class TCat_ProductFamily {
public:
    explicit TCat_ProductFamily(std::string key) : FProductFamily(std::move(key)) {}
    // First entry whose document has exactly this file name, or null.
    TCat_GSDML* SearchGSDML(std::string_view Name_GSDML) const;

    std::string FProductFamily;
    std::vector<std::unique_ptr<TCat_GSDML>> GSDML_List;
    TTree_Node Node = nullptr;
};

class TCat_Vendor {
public:
    explicit TCat_Vendor(std::string key) : FVendor(std::move(key)) {}
    TCat_ProductFamily* SearchProductFamily(std::string_view ProductFamily) const;

    std::string FVendor;
    std::vector<std::unique_ptr<TCat_ProductFamily>> ProductFamily_List;
    TTree_Node Node = nullptr;
};

class TCat_MainFamily {
public:
    explicit TCat_MainFamily(std::string key) : FMainFamily(std::move(key)) {}
    TCat_Vendor* SearchVendor(std::string_view Vendor) const;

    std::string FMainFamily;
    std::vector<std::unique_ptr<TCat_Vendor>> Vendor_List;
    TTree_Node Node = nullptr;
};

// Why a file of the catalog folder is not in the catalog.
enum class TCat_Problem_Kind {
    Read_Only,       // left out by the attribute rule
    Not_Valid,       // the decoder returned false; Detail names the rule
    Not_Well_Formed, // the XML parser refused it; Detail is its message
    Already_Filed,   // same file name under the same family keys
    Error,           // any other error raised while decoding; Detail is its text
    Too_Large,       // above the decoder's size limit, refused unread; Detail gives the size
    Loaded_In_Part,  // filed, but a list stopped at a failing item; Detail names list, item and rule
};

// True for the kinds whose file is in the catalog all the same.
inline bool Is_Filed_Problem(TCat_Problem_Kind kind)
{
    return kind == TCat_Problem_Kind::Loaded_In_Part;
}


struct TCat_Problem {
    std::string File_Name;
    TCat_Problem_Kind Kind = TCat_Problem_Kind::Error;
    std::string Detail;
};

// Text-table index of the reason the catalog window shows for a kind.
int Cat_Problem_Text_Index(TCat_Problem_Kind kind);
// Text-table index of the heading above the problem list: "not loaded", or
// "not loaded or loaded in part" when a filed file is among them.
int Cat_Problems_Heading_Index(const std::vector<TCat_Problem>& problems);

class TPROFINET_Catalog {
public:
    TPROFINET_Catalog();
    ~TPROFINET_Catalog();
    TPROFINET_Catalog(const TPROFINET_Catalog&) = delete;
    TPROFINET_Catalog& operator=(const TPROFINET_Catalog&) = delete;

    // Files a decoded document under its main family, vendor and product
    // family (exact, case-sensitive keys; empty keys are keys). False when a
    // document of the same file name is already filed under the same keys;
    // the document is then released.
    bool Insert_in_Catalog(std::unique_ptr<TGSDML> app_GSDML);
    // True when a document with the same three keys and file name is filed.
    bool Present_in_Catalog(const TGSDML& app_GSDML) const;

    TCat_MainFamily* SearchMainFamily(std::string_view MainFamily) const;

    // Number of filed documents.
    std::size_t Count() const;

    std::vector<std::unique_ptr<TCat_MainFamily>> MainFamily_list;
    // Files of the catalog folder that the loading pass did not file, and
    // files it filed with a list that stopped at a failing item (one entry
    // per such list), in listing order.
    std::vector<TCat_Problem> Problem_List;
};

// The device picked in the tree.
struct TCat_Selection {
    TCat_GSDML* Entry = nullptr;
    TCat_Node* Node = nullptr;
};

// Receives the entries of the tree in the order they are added, collapsed.
// A null parent is the top level.
class TCat_Tree_Sink {
public:
    virtual ~TCat_Tree_Sink() = default;
    virtual TTree_Node Add_Group(TTree_Node parent, const std::string& text) = 0;  // image 0
    virtual TTree_Node Add_Device(TTree_Node parent, const std::string& text) = 0; // image 1
};

// Rebuilds the display lists of every filed document and hands every tree
// entry to `sink`: families, vendors, product families, then per file its
// access points, grouped by category and sub-category. Nothing is sorted.
void Build_Catalog_Tree(TPROFINET_Catalog& catalog, TCat_Tree_Sink& sink);

// The device whose leaf is `node` (each file's own list, then its
// categories, then their sub-categories); empty when `node` is no leaf.
TCat_Selection Find_Cat_Node(const TPROFINET_Catalog& catalog, TTree_Node node);

// Search field rule: true when `filter` (trimmed) is empty or is found,
// without regard to ASCII letter case, in the device name, the file name or
// the order number.
bool Cat_Node_Matches(const TCat_Node& node, std::string_view file_name, std::string_view filter);

} // namespace quildor
