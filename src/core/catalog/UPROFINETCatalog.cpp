#include "catalog/UPROFINETCatalog.h"

#include "catalog/CatalogGsdml.h"
#include "common/UComon.h"

#include <algorithm>

namespace quildor {

using namespace catalog_detail;

namespace {

template <class List, class Key> auto* First_With_Key(const List& list, Key key, std::string_view wanted)
{
    for (const auto& item : list)
        if (item.get()->*key == wanted)
            return item.get();
    return static_cast<decltype(list.front().get())>(nullptr);
}

} // namespace

// --- the filing tree ------------------------------------------------------

TCat_GSDML::TCat_GSDML(std::unique_ptr<TGSDML> doc) : GSDML(std::move(doc)) {}
TCat_GSDML::~TCat_GSDML() = default;

std::string_view TCat_GSDML::File_Name() const
{
    return GSDML ? catalog_detail::File_Name(*GSDML) : std::string_view();
}

void TCat_GSDML::Clear_Display()
{
    List_Node_Device.clear();
    CategoryRefList.clear();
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
    const std::string_view mainKey = Main_Family(doc);
    const std::string_view vendorKey = Vendor_Name(doc);
    const std::string_view familyKey = Product_Family(doc);

    TCat_MainFamily* main = SearchMainFamily(mainKey);
    TCat_Vendor* vendor = nullptr;
    TCat_ProductFamily* family = nullptr;
    if (!main) {
        main = MainFamily_list.emplace_back(std::make_unique<TCat_MainFamily>(std::string(mainKey))).get();
    } else if ((vendor = main->SearchVendor(vendorKey)) != nullptr) {
        family = vendor->SearchProductFamily(familyKey);
        if (!family) {
            family = vendor->ProductFamily_List
                         .emplace_back(std::make_unique<TCat_ProductFamily>(std::string(familyKey)))
                         .get();
        } else if (family->SearchGSDML(File_Name(doc))) {
            return false;
        }
    }
    if (!vendor)
        vendor = main->Vendor_List.emplace_back(std::make_unique<TCat_Vendor>(std::string(vendorKey))).get();
    if (!family)
        family = vendor->ProductFamily_List
                     .emplace_back(std::make_unique<TCat_ProductFamily>(std::string(familyKey)))
                     .get();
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

// --- the tree of the catalog window ----------------------------------------

namespace {

template <class Owner>
TCat_Node* Add_Leaf(Owner& owner, std::unique_ptr<TCat_Node> node, TTree_Node parent,
                    const std::string& fileName, TCat_Tree_Sink& sink)
{
    node->Node = sink.Add_Device(parent, node->FModuleName + " (" + fileName + ")");
    return owner.List_Node_Device.emplace_back(std::move(node)).get();
}

void Build_File_Leaves(TCat_GSDML& entry, TTree_Node familyNode, TCat_Tree_Sink& sink)
{
    const TGSDML& doc = *entry.GSDML;
    const std::string fileName(entry.File_Name());
    For_Each_Access_Point(doc, [&](const auto& info) {
        auto node = std::make_unique<TCat_Node>();
        node->FModuleNameID = std::string(info.FName);
        node->FModuleName = Text_Lookup(doc, info.FName);
        node->FOrderNumber = std::string(info.FOrderNumber);
        if (info.FCategoryRef.empty()) {
            Add_Leaf(entry, std::move(node), familyNode, fileName, sink);
            return;
        }
        node->FCategoryRef = Text_Lookup(doc, info.FCategoryRef);
        const std::string& label = node->FCategoryRef;
        TCat_CategoryRef* category = nullptr;
        for (const auto& c : entry.CategoryRefList)
            if (c->FCategoryRef == label) {
                category = c.get();
                break;
            }
        if (!category) {
            auto created = std::make_unique<TCat_CategoryRef>();
            created->FCategoryRef = label;
            created->Node = sink.Add_Group(familyNode, label);
            category = entry.CategoryRefList.emplace_back(std::move(created)).get();
        }
        if (info.FSubCategory1Ref.empty()) {
            Add_Leaf(*category, std::move(node), category->Node, fileName, sink);
            return;
        }
        const std::string subLabel = Text_Lookup(doc, info.FSubCategory1Ref);
        TCat_SubCategory1Ref* sub = nullptr;
        for (const auto& s : category->SubCategory1RefList)
            if (s->FSubCategory1Ref == subLabel) {
                sub = s.get();
                break;
            }
        if (!sub) {
            auto created = std::make_unique<TCat_SubCategory1Ref>();
            created->FSubCategory1Ref = subLabel;
            created->Node = sink.Add_Group(category->Node, subLabel);
            sub = category->SubCategory1RefList.emplace_back(std::move(created)).get();
        }
        Add_Leaf(*sub, std::move(node), sub->Node, fileName, sink);
    });
}

} // namespace

void Build_Catalog_Tree(TPROFINET_Catalog& catalog, TCat_Tree_Sink& sink)
{
    for (const auto& main : catalog.MainFamily_list)
        for (const auto& vendor : main->Vendor_List)
            for (const auto& family : vendor->ProductFamily_List)
                for (const auto& entry : family->GSDML_List)
                    entry->Clear_Display();

    for (const auto& main : catalog.MainFamily_list) {
        main->Node = sink.Add_Group(nullptr, main->FMainFamily);
        for (const auto& vendor : main->Vendor_List) {
            vendor->Node = sink.Add_Group(main->Node, vendor->FVendor);
            for (const auto& family : vendor->ProductFamily_List) {
                family->Node = sink.Add_Group(vendor->Node, family->FProductFamily);
                for (const auto& entry : family->GSDML_List)
                    Build_File_Leaves(*entry, family->Node, sink);
            }
        }
    }
}

TCat_Selection Find_Cat_Node(const TPROFINET_Catalog& catalog, TTree_Node node)
{
    if (!node)
        return {};
    auto inList = [node](const std::vector<std::unique_ptr<TCat_Node>>& list) -> TCat_Node* {
        for (const auto& n : list)
            if (n->Node == node)
                return n.get();
        return nullptr;
    };
    for (const auto& main : catalog.MainFamily_list)
        for (const auto& vendor : main->Vendor_List)
            for (const auto& family : vendor->ProductFamily_List)
                for (const auto& entry : family->GSDML_List) {
                    if (TCat_Node* n = inList(entry->List_Node_Device))
                        return {entry.get(), n};
                    for (const auto& category : entry->CategoryRefList) {
                        if (TCat_Node* n = inList(category->List_Node_Device))
                            return {entry.get(), n};
                        for (const auto& sub : category->SubCategory1RefList)
                            if (TCat_Node* n = inList(sub->List_Node_Device))
                                return {entry.get(), n};
                    }
                }
    return {};
}

bool Cat_Node_Matches(const TCat_Node& node, std::string_view file_name, std::string_view filter)
{
    const std::string wanted = Lower_Ascii(Trim_View(filter));
    if (wanted.empty())
        return true;
    auto contains = [&wanted](std::string_view text) {
        return Lower_Ascii(text).find(wanted) != std::string::npos;
    };
    return contains(node.FModuleName) || contains(file_name) || contains(node.FOrderNumber);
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
    return 1315;
}

int Cat_Problems_Heading_Index(const std::vector<TCat_Problem>& problems)
{
    for (const TCat_Problem& p : problems)
        if (Is_Filed_Problem(p.Kind))
            return 1318;
    return 1310;
}

} // namespace quildor
