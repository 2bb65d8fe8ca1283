/*
 * Builds small GSDML XML texts from a Document value, so catalog tests can vary the family keys,
 * vendor, access points, categories and text table without writing XML by hand. Xml makes one pass
 * over the Document and escapes each attribute value with Escape. It numbers access points in list
 * order and writes optional attributes and elements only when their string is non-empty. A default
 * Document gives one access point named by T_DAP, whose text is Device, and no CategoryList.
 */
#pragma once

// Small GSDML documents written for the catalog tests: just the parts the
// decoder requires, with the family keys and access points a test names.

#include <string>
#include <utility>
#include <vector>

namespace catalog_fixture {

// One DeviceAccessPointItem. The catalog tree shows a Name_Id that has no entry in Texts as the ID
// itself, and an empty Order_Number leaves out the OrderNumber element.
struct Access_Point {
    std::string Name_Id;
    std::string Category_Ref;     // empty: attribute absent
    std::string Sub_Category_Ref; // empty: attribute absent
    std::string Order_Number;
};

struct Document {
    std::string Main_Family = "General";
    std::string Vendor = "Maker";
    std::string Product_Family = "Family";
    std::vector<Access_Point> Access_Points{{"T_DAP", "", "", ""}};
    std::vector<std::pair<std::string, std::string>> Texts{{"T_DAP", "Device"}};
    // CategoryItem ID and TextId; none: no CategoryList.
    std::vector<std::pair<std::string, std::string>> Categories;
};

// Replaces only the three characters that can end or corrupt a double-quoted attribute value; '>'
// and the apostrophe pass through, which is valid inside double quotes. Example: a<b&"c becomes
// a&lt;b&amp;&quot;c.
inline std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::string Xml(const Document& d)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ISO15745Profile>"
                    "<ProfileHeader><ProfileIdentification>PROFINET Device Profile</ProfileIdentification>"
                    "</ProfileHeader><ProfileBody><DeviceIdentity VendorID=\"0x1\" DeviceID=\"0x2\">"
                    "<InfoText TextId=\"T_Info\"/><VendorName Value=\"" +
                    Escape(d.Vendor) + "\"/></DeviceIdentity><DeviceFunction><Family MainFamily=\"" +
                    Escape(d.Main_Family) + "\" ProductFamily=\"" + Escape(d.Product_Family) +
                    "\"/></DeviceFunction><ApplicationProcess><DeviceAccessPointList>";
    // The counter restarts for each document, so the nth access point always gets ID DAPn whatever
    // its Name_Id, while every item shares the same ModuleIdentNumber and slot attributes.
    int n = 0;
    for (const Access_Point& ap : d.Access_Points) {
        x += "<DeviceAccessPointItem ID=\"DAP" + std::to_string(++n) +
             "\" ModuleIdentNumber=\"0x1\" PhysicalSlots=\"0..1\" FixedInSlots=\"0\"><ModuleInfo";
        // An empty string means the attribute is absent, so it is left out rather than written as
        // an empty reference.
        if (!ap.Category_Ref.empty())
            x += " CategoryRef=\"" + Escape(ap.Category_Ref) + "\"";
        if (!ap.Sub_Category_Ref.empty())
            x += " SubCategory1Ref=\"" + Escape(ap.Sub_Category_Ref) + "\"";
        x += "><Name TextId=\"" + Escape(ap.Name_Id) + "\"/><InfoText TextId=\"T_Info\"/>";
        if (!ap.Order_Number.empty())
            x += "<OrderNumber Value=\"" + Escape(ap.Order_Number) + "\"/>";
        x +=
            "</ModuleInfo><IOConfigData MaxInputLength=\"8\" MaxOutputLength=\"8\"/></DeviceAccessPointItem>";
    }
    x += "</DeviceAccessPointList>";
    // The CategoryList element appears only when Categories has entries, so the default document
    // resolves no category through a CategoryItem.
    if (!d.Categories.empty()) {
        x += "<CategoryList>";
        for (const auto& [id, textId] : d.Categories)
            x += "<CategoryItem ID=\"" + Escape(id) + "\" TextId=\"" + Escape(textId) + "\"/>";
        x += "</CategoryList>";
    }
    // Texts come last and are written in vector order, one Text element per pair, all in the
    // primary language.
    x += "<ExternalTextList><PrimaryLanguage>";
    for (const auto& [id, value] : d.Texts)
        x += "<Text TextId=\"" + Escape(id) + "\" Value=\"" + Escape(value) + "\"/>";
    x += "</PrimaryLanguage></ExternalTextList></ApplicationProcess></ProfileBody></ISO15745Profile>\n";
    return x;
}

} // namespace catalog_fixture
