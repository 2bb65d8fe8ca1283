/*
 * Lists the project folders found under the state's projects folder and keeps the picked name in
 * Name_Conf for the caller. Each showing reloads FList through
 * quildor::Load_Existing_Configuration and refills the list while its signals are blocked. It then
 * preselects the active project through Search_Open_Conf. After that, ListBox1Click keeps
 * Name_Conf in step with the current row. OK and Cancel only accept or reject.
 */
#include "TFOpenConf.h"

#include "GuiCommon.h"
#include "TitleBand.h"

#include "lang/ULanguage.h"
#include "shell/UOpenConf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFOpenConf::TFOpenConf(TApp_Context& context, QWidget* parent) : TWindow_Base(context, parent)
{
    setObjectName(QStringLiteral("FOpenConf"));
    Apply_App_Look(this);
    resize(420, 360);
    setMinimumSize(300, 240);

    Band = new TTitleBand(this);
    Band->Set_Code(QString::fromStdString(Ctx.State.Software_Code));

    L_ListBox1 = new QLabel(this);
    L_ListBox1->setObjectName(QStringLiteral("L_ListBox1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setFixedSize(100, 32);
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setFixedSize(100, 32);

    // The list takes whatever room the window gets.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->addWidget(L_ListBox1);
    body->addWidget(ListBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    body->addLayout(buttons);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(Band);
    top->addLayout(body, 1);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(Text(200));
    Band->Set_Desc(Text(201));
    L_ListBox1->setText(Text(202));
    Btn_OK->setText(Text(203));
    Btn_Cancel->setText(Text(204));
    ListBox1->setToolTip(Text(205));
    Btn_OK->setToolTip(Text(206));
    Btn_Cancel->setToolTip(Text(207));
}

void TFOpenConf::Load_Existing_Configuration()
{
    FList = quildor::Load_Existing_Configuration(Ctx.State.Folder_Projects);
}

void TFOpenConf::FormShow()
{
    Load_Existing_Configuration();
    // The blocker lasts until FormShow returns. Clearing, adding items and the preselection
    // therefore never reach ListBox1Click, and Search_Open_Conf sets Name_Conf itself.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const std::string& name : FList)
        ListBox1->addItem(QString::fromStdString(name));
    Search_Open_Conf();
}

void TFOpenConf::Search_Open_Conf()
{
    const int row = quildor::Search_Open_Conf(FList, quildor::Active_Project_Name(Ctx.State));
    // A negative row means the active project is not among the folders. Name_Conf is then emptied
    // rather than left holding the previous showing's name.
    if (row < 0) {
        Name_Conf.clear();
        return;
    }
    ListBox1->setCurrentRow(row);
    // This is set by hand because the blocker still active in FormShow keeps setCurrentRow from
    // reaching ListBox1Click.
    Name_Conf = FList[static_cast<size_t>(row)];
}

void TFOpenConf::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    // The range check against FList skips the -1 row the list reports when no item is current.
    if (row >= 0 && row < static_cast<int>(FList.size()))
        Name_Conf = FList[static_cast<size_t>(row)];
}
