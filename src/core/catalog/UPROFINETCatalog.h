#pragma once

// The device catalog: every decoded GSDML document of the catalog folder,
// filed by main family, vendor and product family. What a window shows of it
// comes from the catalog walk (Catalog_Walk.h); the catalog keeps no handle
// of any window.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

class TGSDML;

// One filed document.
class TCat_GSDML {
public:
    explicit TCat_GSDML(std::unique_ptr<TGSDML> doc);
    ~TCat_GSDML();
    TCat_GSDML(const TCat_GSDML&) = delete;
    TCat_GSDML& operator=(const TCat_GSDML&) = delete;

    // The document's file name (without folder).
    std::string_view File_Name() const;

    std::unique_ptr<TGSDML> GSDML;
};

class TCat_ProductFamily {
public:
    explicit TCat_ProductFamily(std::string key) : FProductFamily(std::move(key)) {}
    // First entry whose document has exactly this file name, or null.
    TCat_GSDML* SearchGSDML(std::string_view Name_GSDML) const;

    std::string FProductFamily;
    std::vector<std::unique_ptr<TCat_GSDML>> GSDML_List;
};

class TCat_Vendor {
public:
    explicit TCat_Vendor(std::string key) : FVendor(std::move(key)) {}
    TCat_ProductFamily* SearchProductFamily(std::string_view ProductFamily) const;

    std::string FVendor;
    std::vector<std::unique_ptr<TCat_ProductFamily>> ProductFamily_List;
};

class TCat_MainFamily {
public:
    explicit TCat_MainFamily(std::string key) : FMainFamily(std::move(key)) {}
    TCat_Vendor* SearchVendor(std::string_view Vendor) const;

    std::string FMainFamily;
    std::vector<std::unique_ptr<TCat_Vendor>> Vendor_List;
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

} // namespace quildor
