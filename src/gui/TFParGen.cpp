/*
 * Edits the general parameters (quildor::TParGen) in three collapsible panels: the Ethernet
 * connection, the PROFINET Master and EtherNet/IP. FormCreate builds the widgets with the Add_*
 * helpers, which wire them to On_Change and Check_Fields, and then lists them in Key_Controls;
 * position i in that list is parameter index i for Get_Params, Set_Params and the rules' Keys.
 * FormShow reloads Ctx.State.File_ParGen on every showing, and Btn_OKClick checks the values, asks
 * about rule errors and writes the file. Is_Change records unsaved edits so that reject can ask
 * before discarding them. In the address parts an event filter turns "." into a jump along
 * Dot_Next.
 */
#include "TFParGen.h"

#include "AppContext.h"
#include "CategoryPanelGroup.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "Rule_Marks.h"
#include "TitleBand.h"
#include "common/Errors.h"
#include "lang/ULanguage.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The only width the window takes; FormCreate fixes it as both minimum and maximum, and
// resizeEvent restores it.
constexpr int Client_Width = 460;
constexpr int Client_Height = 700;
constexpr int Label_X = 10;
constexpr int Edit_X = 180;
constexpr int Part_W = 40;
// Part k of an address row starts at Edit_X + k * 52, so the fourth part is at 180 + 156 = 336,
// and a whole row is 3 * 52 + 40 = 196 pixels wide.
constexpr int Part_Step = 52; // edit plus its "." label
constexpr int Row_H = 22;
// Texts of the rules' summary before OK saves an error.
constexpr int Txt_Errors_Intro = 462;
constexpr int Txt_Errors_Question = 463;
} // namespace

// Only builds the widgets and fills them with defaults; the file's values are loaded by FormShow.
TFParGen::TFParGen(TApp_Context& ctx, QWidget* parent) : TWindow_Base(ctx, parent)
{
    setObjectName("FParGen");
    FormCreate();
}

QString TFParGen::Txt(int index) const
{
    return Lang_Text(Ctx, index);
}

// The label ends 6 pixels before the edit column: 180 - 10 - 6 = 164 pixels wide.
QLabel* TFParGen::Add_Label(QWidget* parent, const char* name, int y)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(Label_X, y, Edit_X - Label_X - 6, Row_H);
    return l;
}

// A max_length of zero or below keeps the edit's own limit and records nothing in Typing_Limit; a
// positive one is stored so that Set_Params can raise it for a longer loaded text.
QLineEdit* TFParGen::Add_Edit(QWidget* parent, const char* name, int x, int y, int w, int max_length)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, Row_H);
    if (max_length > 0) {
        e->setMaxLength(max_length);
        Typing_Limit[e] = max_length;
        // A loaded text above the limit raised it (Set_Params); as the text
        // is shortened the limit comes back down, never below its own value.
        connect(e, &QLineEdit::textChanged, this, [e, max_length] {
            // Example: limit 15, and a 20-character loaded text raised the limit to 20; at 17
            // characters the limit drops to 17, and at 14 it settles at 15. The limit never falls
            // below the current text, so nothing is cut, and the cursor is put back where it was.
            const int keep = std::max(max_length, static_cast<int>(e->text().size()));
            if (e->maxLength() > keep) {
                const int pos = e->cursorPosition();
                e->setMaxLength(keep);
                e->setCursorPosition(pos);
            }
        });
    }
    // These fire for setText too, so loading values in Set_Params marks the form changed;
    // FormCreate and FormShow clear Is_Change afterwards.
    connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    connect(e, &QLineEdit::textChanged, this, &TFParGen::Check_Fields);
    return e;
}

// Builds four edits named prefix1 to prefix4, with a "." label only between them (three labels).
std::array<QLineEdit*, 4> TFParGen::Add_Address_Row(QWidget* parent, const char* prefix, int y)
{
    std::array<QLineEdit*, 4> edits{};
    for (int k = 0; k < 4; ++k) {
        const int x = Edit_X + k * Part_Step;
        const QByteArray name = QByteArray(prefix) + QByteArray::number(k + 1);
        edits[k] = Add_Edit(parent, name.constData(), x, y, Part_W);
        edits[k]->setAlignment(Qt::AlignCenter);
        edits[k]->installEventFilter(this);
        // The entry alone makes eventFilter swallow the dot; a null successor means the dot moves
        // nowhere until the chain in FormCreate links the part to the next one.
        Dot_Next[edits[k]] = nullptr;
        if (k < 3) {
            auto* dot = new QLabel(".", parent);
            dot->setGeometry(x + Part_W, y, Part_Step - Part_W, Row_H);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
    return edits;
}

// toggled also fires when Set_Params changes the state, so loading can set Is_Change and re-run
// Move_GroupBoxs.
QCheckBox* TFParGen::Add_Check(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, Row_H);
    connect(c, &QCheckBox::toggled, this, [this, c] { On_Click(c); });
    connect(c, &QCheckBox::toggled, this, &TFParGen::Check_Fields);
    return c;
}

void TFParGen::FormCreate()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Apply_App_Look(this);
    P_Title = new TTitleBand(this);
    P_Title->setObjectName("P_Title");
    layout->addWidget(P_Title);

    CPG = new CategoryPanelGroup(this);
    CPG->setObjectName("CPG");
    layout->addWidget(CPG, 1);

    P_Button = new QFrame(this);
    P_Button->setObjectName("P_Button");
    P_Button->setFixedHeight(48);
    auto* buttons = new QHBoxLayout(P_Button);
    buttons->setContentsMargins(10, 8, 10, 8);
    buttons->addStretch(1);
    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setMinimumWidth(100);
    Btn_OK->setAutoDefault(false);
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setMinimumWidth(100);
    Btn_Cancel->setAutoDefault(false);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    // The status line has the window's width: the narrow window would cut
    // a reason beside the buttons.
    L_Rule_Status = new TRule_Status(this);
    L_Rule_Status->setIndent(10);
    layout->addWidget(L_Rule_Status);
    layout->addWidget(P_Button);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    CP_Ethernet_Connection = CPG->addPanel("CP_Ethernet_Connection");
    CP_PROFINET_Master = CPG->addPanel("CP_PROFINET_Master");
    CP_EtherNetIP = CPG->addPanel("CP_EtherNetIP");

    // Ethernet connection
    QWidget* p = CP_Ethernet_Connection->content();
    L_EthConn_Device_Name = Add_Label(p, "L_EthConn_Device_Name", 8);
    // 196 pixels wide, as wide as an address row, and limited to 31 characters.
    E_EthConn_Device_Name = Add_Edit(p, "E_EthConn_Device_Name", Edit_X, 8, 3 * Part_Step + Part_W, 31);
    CB_EthConn_En_DHCP_Cable = Add_Check(p, "CB_EthConn_En_DHCP_Cable", Label_X, 36, 420);
    CB_EthConn_En_DHCP_WiFi = Add_Check(p, "CB_EthConn_En_DHCP_WiFi", Label_X, 60, 420);
    CB_EthConn_Enable_DNS = Add_Check(p, "CB_EthConn_Enable_DNS", Label_X, 84, 420);
    L_EthConn_Pri_DNS = Add_Label(p, "L_EthConn_Pri_DNS", 112);
    E_EthConn_Pri_DNS_IP = Add_Address_Row(p, "E_EthConn_Pri_DNS_IP", 112);
    L_EthConn_Sec_DNS = Add_Label(p, "L_EthConn_Sec_DNS", 140);
    E_EthConn_Sec_DNS_IP = Add_Address_Row(p, "E_EthConn_Sec_DNS_IP", 140);

    // PROFINET Master
    p = CP_PROFINET_Master->content();
    L_PROFINET_Master_IP = Add_Label(p, "L_PROFINET_Master_IP", 8);
    E_PROFINET_Master_IP = Add_Address_Row(p, "E_PROFINET_Master_IP", 8);
    L_PROFINET_Master_SM = Add_Label(p, "L_PROFINET_Master_SM", 36);
    E_PROFINET_Master_SM = Add_Address_Row(p, "E_PROFINET_Master_SM", 36);
    CB_PROFINET_Master_GAT = Add_Check(p, "CB_PROFINET_Master_GAT", Label_X, 64, Edit_X - Label_X - 6);
    E_PROFINET_Master_GAT = Add_Address_Row(p, "E_PROFINET_Master_GAT", 64);
    L_PROFINET_Master_NameStation = Add_Label(p, "L_PROFINET_Master_NameStation", 92);
    E_PROFINET_Master_NameStation =
        Add_Edit(p, "E_PROFINET_Master_NameStation", Edit_X, 92, 3 * Part_Step + Part_W, 15);
    // Letters become lower case as they are typed; a loaded name is shown as it is.
    connect(E_PROFINET_Master_NameStation, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        if (lower != text) {
            const int pos = E_PROFINET_Master_NameStation->cursorPosition();
            E_PROFINET_Master_NameStation->setText(lower);
            E_PROFINET_Master_NameStation->setCursorPosition(pos);
        }
    });

    // EtherNet/IP
    p = CP_EtherNetIP->content();
    L_EtherNetIP_IP = Add_Label(p, "L_EtherNetIP_IP", 8);
    E_EtherNetIP_IP = Add_Address_Row(p, "E_EtherNetIP_IP", 8);
    L_EtherNetIP_SM = Add_Label(p, "L_EtherNetIP_SM", 36);
    E_EtherNetIP_SM = Add_Address_Row(p, "E_EtherNetIP_SM", 36);
    CB_EtherNetIP_GAT = Add_Check(p, "CB_EtherNetIP_GAT", Label_X, 64, Edit_X - Label_X - 6);
    E_EtherNetIP_GAT = Add_Address_Row(p, "E_EtherNetIP_GAT", 64);
    L_EtherNetIP_TunnelPort = Add_Label(p, "L_EtherNetIP_TunnelPort", 92);
    // The tunnel port is fixed and disabled, and it is not in Key_Controls, so it is neither read
    // from nor written to the parameters.
    E_EtherNetIP_TunnelPort = Add_Edit(p, "E_EtherNetIP_TunnelPort", Edit_X, 92, 80);
    E_EtherNetIP_TunnelPort->setText("44818");
    E_EtherNetIP_TunnelPort->setEnabled(false);
    L_EtherNetIP_NByte_In = Add_Label(p, "L_EtherNetIP_NByte_In", 120);
    E_EtherNetIP_NByte_In = Add_Edit(p, "E_EtherNetIP_NByte_In", Edit_X, 120, 80);
    L_EtherNetIP_NByte_Out = Add_Label(p, "L_EtherNetIP_NByte_Out", 148);
    E_EtherNetIP_NByte_Out = Add_Edit(p, "E_EtherNetIP_NByte_Out", Edit_X, 148, 80);

    // The dot chains: PROFINET Master address, mask, gateway; primary then
    // secondary DNS. The EtherNet/IP parts swallow the dot and stay.
    auto chain = [this](std::initializer_list<std::array<QLineEdit*, 4>> rows) {
        QLineEdit* prev = nullptr;
        for (const auto& row : rows) {
            for (QLineEdit* e : row) {
                if (prev)
                    Dot_Next[prev] = e;
                prev = e;
            }
        }
    };
    // The gateway's last part keeps a null successor: a dot there is swallowed and the focus stays
    // put.
    chain({E_PROFINET_Master_IP, E_PROFINET_Master_SM, E_PROFINET_Master_GAT});
    chain({E_EthConn_Pri_DNS_IP, E_EthConn_Sec_DNS_IP});

    // The order must follow the parameter indices used by ParGen_Text, Set_ParGen_Text and the
    // rule findings' Keys; moving an entry remaps a field to another parameter.
    const std::array<QWidget*, quildor::ParGen_Count> controls = {
        E_EthConn_Device_Name,    CB_EthConn_En_DHCP_Cable,
        CB_EthConn_En_DHCP_WiFi,  CB_EthConn_Enable_DNS,
        E_EthConn_Pri_DNS_IP[0],  E_EthConn_Pri_DNS_IP[1],
        E_EthConn_Pri_DNS_IP[2],  E_EthConn_Pri_DNS_IP[3],
        E_EthConn_Sec_DNS_IP[0],  E_EthConn_Sec_DNS_IP[1],
        E_EthConn_Sec_DNS_IP[2],  E_EthConn_Sec_DNS_IP[3],
        E_PROFINET_Master_IP[0],  E_PROFINET_Master_IP[1],
        E_PROFINET_Master_IP[2],  E_PROFINET_Master_IP[3],
        E_PROFINET_Master_SM[0],  E_PROFINET_Master_SM[1],
        E_PROFINET_Master_SM[2],  E_PROFINET_Master_SM[3],
        E_PROFINET_Master_GAT[0], E_PROFINET_Master_GAT[1],
        E_PROFINET_Master_GAT[2], E_PROFINET_Master_GAT[3],
        CB_PROFINET_Master_GAT,   E_PROFINET_Master_NameStation,
        E_EtherNetIP_IP[0],       E_EtherNetIP_IP[1],
        E_EtherNetIP_IP[2],       E_EtherNetIP_IP[3],
        E_EtherNetIP_SM[0],       E_EtherNetIP_SM[1],
        E_EtherNetIP_SM[2],       E_EtherNetIP_SM[3],
        E_EtherNetIP_GAT[0],      E_EtherNetIP_GAT[1],
        E_EtherNetIP_GAT[2],      E_EtherNetIP_GAT[3],
        CB_EtherNetIP_GAT,        E_EtherNetIP_NByte_In,
        E_EtherNetIP_NByte_Out,
    };
    // Assigned only after every control exists; until then Check_Fields sees a null last entry and
    // returns, which ignores the textChanged signals fired while building (for example the tunnel
    // port's setText).
    Key_Controls = controls;
    // The buttons come after the last field, not before the first.
    CPG->setFocusPolicy(Qt::NoFocus);
    setTabOrder(E_EtherNetIP_NByte_Out, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);

    P_Title->Set_Code(QString::fromStdString(Ctx.State.Software_Code));
    // With the minimum and maximum width equal to the size, only the height can change.
    resize(Client_Width, Client_Height);
    setMinimumWidth(Client_Width);
    setMaximumWidth(Client_Width);
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
    // Set_Lang has already run Check_Fields once; loading the defaults re-runs it through the
    // change signals and sets Is_Change, which is cleared next.
    Set_Params(quildor::TParGen{});
    Is_Change = false;
}

void TFParGen::Order_TAB_Panels()
{
    for (CategoryPanel* cp : {CP_Ethernet_Connection, CP_PROFINET_Master, CP_EtherNetIP})
        cp->setVisible(true);
    setTabOrder(CP_Ethernet_Connection, CP_PROFINET_Master);
    setTabOrder(CP_PROFINET_Master, CP_EtherNetIP);
}

// Text numbers follow the active language; a part hint uses four consecutive numbers from `first`,
// for example 407 to 410 for the master address.
void TFParGen::Set_Lang()
{
    setWindowTitle(Txt(400));
    P_Title->Set_Desc(Txt(401));
    Btn_OK->setText(Txt(402));
    Btn_Cancel->setText(Txt(403));
    Btn_OK->setToolTip(Txt(404));
    Btn_Cancel->setToolTip(Txt(405));
    // The headers follow the language too, so a switch leaves no panel in the
    // old one.
    CP_Ethernet_Connection->setCaption("1. " + Txt(1918));
    CP_PROFINET_Master->setCaption("2. " + Txt(406));
    // The EtherNet/IP caption is the same in every language.
    CP_EtherNetIP->setCaption("3. EtherNet/IP");

    auto hints = [this](const std::array<QLineEdit*, 4>& edits, int first) {
        for (int k = 0; k < 4; ++k)
            Set_Field_Hint(edits[k], Txt(first + k));
    };
    L_EthConn_Device_Name->setText(Txt(1919));
    E_EthConn_Device_Name->setToolTip(Txt(1920));
    CB_EthConn_En_DHCP_Cable->setText(Txt(1921));
    CB_EthConn_En_DHCP_Cable->setToolTip(Txt(1922));
    CB_EthConn_En_DHCP_WiFi->setText(Txt(1923));
    CB_EthConn_En_DHCP_WiFi->setToolTip(Txt(1924));
    CB_EthConn_Enable_DNS->setText(Txt(1925));
    CB_EthConn_Enable_DNS->setToolTip(Txt(1926));
    L_EthConn_Pri_DNS->setText(Txt(1927));
    hints(E_EthConn_Pri_DNS_IP, 1928);
    L_EthConn_Sec_DNS->setText(Txt(1932));
    hints(E_EthConn_Sec_DNS_IP, 1933);

    L_PROFINET_Master_IP->setText(Txt(411));
    hints(E_PROFINET_Master_IP, 407);
    L_PROFINET_Master_SM->setText(Txt(416));
    hints(E_PROFINET_Master_SM, 412);
    CB_PROFINET_Master_GAT->setText(Txt(417));
    CB_PROFINET_Master_GAT->setToolTip(Txt(418));
    hints(E_PROFINET_Master_GAT, 419);
    L_PROFINET_Master_NameStation->setText(Txt(423));
    E_PROFINET_Master_NameStation->setToolTip(Txt(424));

    L_EtherNetIP_IP->setText(Txt(531));
    hints(E_EtherNetIP_IP, 532);
    L_EtherNetIP_SM->setText(Txt(536));
    hints(E_EtherNetIP_SM, 537);
    CB_EtherNetIP_GAT->setText(Txt(541));
    CB_EtherNetIP_GAT->setToolTip(Txt(542));
    hints(E_EtherNetIP_GAT, 543);
    L_EtherNetIP_TunnelPort->setText(Txt(547));
    E_EtherNetIP_TunnelPort->setToolTip(Txt(548));
    L_EtherNetIP_NByte_In->setText(Txt(549));
    Set_Field_Hint(E_EtherNetIP_NByte_In, Txt(550));
    L_EtherNetIP_NByte_Out->setText(Txt(551));
    Set_Field_Hint(E_EtherNetIP_NByte_Out, Txt(552));
    Check_Fields(); // the reasons in the new language
}

// Runs the rules on the current values and marks the fields they name. A finding's Keys are
// parameter indices, so a finding with Keys {12, 13} marks the first two parts of the master
// address. Every line edit is seeded with an empty list so that a field whose finding went away
// loses its mark; a checkbox is marked only when a finding names it. The status line shows the
// findings on the focused field, or all of them when that field has none.
void TFParGen::Check_Fields()
{
    if (!L_Rule_Status || !Key_Controls.back())
        return; // still being built
    const auto found = quildor::ParGen_Rules(Get_Params());
    std::map<QWidget*, quildor::TRule_Findings> marks;
    for (QWidget* w : Key_Controls)
        if (qobject_cast<QLineEdit*>(w))
            marks[w];
    quildor::TRule_Findings all, atFocus;
    for (const auto& f : found) {
        for (const int k : f.Keys) {
            QWidget* w = Key_Controls[static_cast<size_t>(k)];
            marks[w].push_back(f.Finding);
            if (w == focusWidget())
                atFocus.push_back(f.Finding);
        }
        // Once per finding, however many fields it names.
        all.push_back(f.Finding);
    }
    for (auto& [w, findings] : marks)
        Mark_Field(Ctx, w, findings);
    L_Rule_Status->Show_Findings(Ctx, atFocus.empty() ? all : atFocus);
}

// A checkbox becomes "1" or "0"; an edit's text is passed on untrimmed, empty included.
quildor::TParGen TFParGen::Get_Params() const
{
    quildor::TParGen p;
    for (int i = 0; i < quildor::ParGen_Count; ++i) {
        if (auto* c = qobject_cast<QCheckBox*>(Key_Controls[i]))
            quildor::Set_ParGen_Text(p, i, c->isChecked() ? "1" : "0");
        else if (auto* e = qobject_cast<QLineEdit*>(Key_Controls[i]))
            quildor::Set_ParGen_Text(p, i, e->text().toStdString());
    }
    return p;
}

// Only "1" checks a box; any other text, empty included, leaves it unchecked.
void TFParGen::Set_Params(const quildor::TParGen& p)
{
    for (int i = 0; i < quildor::ParGen_Count; ++i) {
        const std::string text = quildor::ParGen_Text(p, i);
        if (auto* c = qobject_cast<QCheckBox*>(Key_Controls[i]))
            c->setChecked(text == "1");
        else if (auto* e = qobject_cast<QLineEdit*>(Key_Controls[i])) {
            const QString value = QString::fromStdString(text);
            // An edit cuts a text beyond its length limit; a value edited by
            // hand in the file must survive an OK unchanged.
            if (const auto limit = Typing_Limit.find(e); limit != Typing_Limit.end())
                e->setMaxLength(std::max(limit->second, static_cast<int>(value.size())));
            e->setText(value);
        }
    }
}

// Runs on every showing, so the window always shows the file as it is now.
void TFParGen::FormShow()
{
    quildor::TParGen p;
    // A file that cannot be parsed shows the defaults, never the values of
    // the previous opening (which may belong to another project).
    if (!Guard([&] { p = quildor::Read_ParGen(Ctx.State.File_ParGen); }))
        p = quildor::TParGen{};
    // Loading fires the change signals, so the enabled states are set by Move_GroupBoxs afterwards
    // and Is_Change is cleared.
    Set_Params(p);
    Is_Change = false;
    Move_GroupBoxs();
    // The first field gets the focus only when its panel is open.
    if (!CP_Ethernet_Connection->isCollapsed())
        E_EthConn_Device_Name->setFocus();
}

// The open height runs to the bottom of the last row, plus the header and 12 pixels: the secondary
// DNS row at y 140 with height 22 has bottom() 161, so this is 162 + header + 12. The WiFi DHCP
// box is always disabled.
void TFParGen::RePosition_Object_Ethernet_Connection()
{
    CP_Ethernet_Connection->setExpandedHeight(E_EthConn_Sec_DNS_IP[0]->geometry().bottom() + 1 +
                                              CPG->headerHeight() + 12);
    CB_EthConn_En_DHCP_WiFi->setEnabled(false);
}

void TFParGen::RePosition_Object_PROFINET_Master()
{
    CP_PROFINET_Master->setExpandedHeight(E_PROFINET_Master_NameStation->geometry().bottom() + 1 +
                                          CPG->headerHeight() + 12);
    // With DHCP on the cable, the master's address, mask, gateway and gateway box are greyed out;
    // the WiFi box plays no part here.
    const bool manual = !CB_EthConn_En_DHCP_Cable->isChecked();
    for (const auto* row : {&E_PROFINET_Master_IP, &E_PROFINET_Master_SM, &E_PROFINET_Master_GAT})
        for (QLineEdit* e : *row)
            e->setEnabled(manual);
    CB_PROFINET_Master_GAT->setEnabled(manual);
}

void TFParGen::RePosition_Object_EtherNetIP()
{
    CP_EtherNetIP->setExpandedHeight(E_EtherNetIP_NByte_Out->geometry().bottom() + 1 + CPG->headerHeight() +
                                     12);
    const bool manual = !CB_EthConn_En_DHCP_Cable->isChecked();
    for (const auto* row : {&E_EtherNetIP_IP, &E_EtherNetIP_SM, &E_EtherNetIP_GAT})
        for (QLineEdit* e : *row)
            e->setEnabled(manual);
    CB_EtherNetIP_GAT->setEnabled(manual);
}

// Called on building, on each showing and after a DHCP box is clicked, so the enabled states
// always follow the cable DHCP box.
void TFParGen::Move_GroupBoxs()
{
    RePosition_Object_Ethernet_Connection();
    RePosition_Object_PROFINET_Master();
    RePosition_Object_EtherNetIP();
}

void TFParGen::On_Change()
{
    Is_Change = true;
}

// Only the two DHCP boxes change which fields are enabled; any other box just marks the form
// changed.
void TFParGen::On_Click(QCheckBox* Sender)
{
    Is_Change = true;
    if (Sender == CB_EthConn_En_DHCP_Cable || Sender == CB_EthConn_En_DHCP_WiFi)
        Move_GroupBoxs();
}

// Any "." is consumed. The focus moves only when a next part exists and is visible and enabled, so
// with cable DHCP on the master parts cannot be reached this way.
bool TFParGen::KeyPress(QLineEdit* Sender, const QString& text)
{
    if (text != ".")
        return false;
    const auto it = Dot_Next.find(Sender);
    if (it != Dot_Next.end() && it->second && it->second->isVisible() && it->second->isEnabled())
        it->second->setFocus(Qt::TabFocusReason);
    return true; // the dot is never inserted
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Only the address parts are in Dot_Next; other edits and other keys go on to the base
        // filter.
        if (edit && Dot_Next.count(edit) && KeyPress(edit, static_cast<QKeyEvent*>(event)->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::resizeEvent(QResizeEvent* event)
{
    // FormResize: the width stays 460 whatever the user drags; the panel
    // group takes up any change of height.
    QDialog::resizeEvent(event);
    // The resize back reaches here again with a width of 460, so it does not repeat.
    if (width() != Client_Width)
        resize(Client_Width, height());
}

// Controllo_Dati gives a text number for a failure that blocks saving outright. Rule errors can be
// saved only after a Yes; warnings are saved without a question. If the write fails, Guard reports
// it and the window stays open with its edits.
void TFParGen::Btn_OKClick()
{
    const quildor::TParGen p = Get_Params();
    if (const auto failed = quildor::Controllo_Dati(p)) {
        Show_Message(this, MsgKind::Error, Txt(*failed));
        return;
    }
    // What only warns is saved; what the converter cannot run only when
    // the engineer says so.
    QStringList errors;
    for (const auto& f : quildor::ParGen_Rules(p))
        if (f.Finding.Severity == quildor::TSeverity::Error)
            errors << Rule_Text(Ctx, f.Finding);
    // Example: two error findings give the intro, a blank line, the two reasons one per line, a
    // blank line and the question.
    if (!errors.isEmpty() &&
        Show_Message(this, MsgKind::Confirmation,
                     Txt(Txt_Errors_Intro) + "\n\n" + errors.join('\n') + "\n\n" + Txt(Txt_Errors_Question)) !=
            QMessageBox::Yes)
        return;
    if (!Guard([&] { quildor::Write_ParGen(Ctx.State.File_ParGen, p, Ctx.State.Current_Version); }))
        return;
    // Cleared before accept so that nothing later counts the saved values as unsaved.
    Is_Change = false;
    accept();
}

void TFParGen::Btn_CancelClick()
{
    reject();
}

// Cancel and the dialog's own closing paths come here; with unsaved edits it closes only after a
// Yes, and with none it closes at once.
void TFParGen::reject()
{
    if (Is_Change && Show_Message(this, MsgKind::Confirmation, Txt(469)) != QMessageBox::Yes)
        return;
    QDialog::reject();
}
