// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/Unit1.h"

#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "script/Fields.h"
#include "script/Text.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/find/FindTools.h"
#include "ui/import/ScriptImport.h"
#include "ui/mainwindow/QuestHistory.h"
#include "ui/play/PlayWindow.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace talewright {

namespace {

constexpr int kToolBarHeight = 34;
constexpr int kTreeWidth = 209;

QPushButton* CommandButton(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Enter on a focused button presses it, as Space does.
    button->setAutoDefault(true);
    return button;
}

QString Caption()
{
    return QStringLiteral("Редактор Talewright");
}

std::string ButtonData(const TForm2& form)
{
    return form.Title + "|" + form.Condition + "|" + form.Commands;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), client_(new QWidget(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    client_->setObjectName(QStringLiteral("Client"));

    TV = new QuestTreeView(client_);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setAccessibleName(QStringLiteral("Дерево квеста"));

    BitBtn1 = CommandButton(client_, "BitBtn1", "NewLoc", {216, 0, 75, 25});
    BitBtn2 = CommandButton(client_, "BitBtn2", "NewBtn", {296, 0, 75, 25});
    BitBtn3 = CommandButton(client_, "BitBtn3", "Delete", {376, 0, 75, 25});
    BitBtn6 = CommandButton(client_, "BitBtn6", "New", {456, 0, 75, 25});
    BitBtn5 = CommandButton(client_, "BitBtn5", "Load", {536, 0, 75, 25});
    BitBtn4 = CommandButton(client_, "BitBtn4", "Save", {616, 0, 75, 25});
    BitBtn7 = CommandButton(client_, "BitBtn7", "Export to URQ", {696, 0, 97, 25});

    RE = new QPlainTextEdit(client_);
    RE->setObjectName(QStringLiteral("RE"));
    RE->setAccessibleName(QStringLiteral("Просмотр"));
    RE->setReadOnly(true);
    RE->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    RE->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RE->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RE->setGeometry(216, 32, 577, 553);

    ToolBar1 = new QToolBar(client_);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Панель инструментов"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 0px; background: palette(window); }"));
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setFocusPolicy(Qt::TabFocus);
    QToolButton** toolButtons[] = {&ToolButton1, &ToolButton2, &ToolButton3};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
        button->setAutoRaise(true);
        button->setFixedSize(kToolBarHeight, kToolBarHeight);
        // They do nothing, so they are no Tab stops; the tool bar is one stop of its own.
        button->setFocusPolicy(Qt::NoFocus);
        ToolBar1->addWidget(button);
        *toolButtons[i] = button;
    }
    // The preview's lowest strip lies under the tool bar.
    ToolBar1->raise();

    setTabOrder(TV, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, BitBtn5);
    setTabOrder(BitBtn5, BitBtn6);
    setTabOrder(BitBtn6, BitBtn7);
    setTabOrder(BitBtn7, RE);
    setTabOrder(RE, ToolBar1);

    FormCreate();

    connect(TV, &QuestTreeView::Clicked, this, &TForm1::TVClick);
    connect(TV, &QuestTreeView::DoubleClicked, this, &TForm1::TVDblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);

    resize(kClientSize.width() + 2 * kBorder, kClientSize.height() + 2 * kBorder);
    move(189, 103);
    LayOut();
}

TForm1::~TForm1()
{
    // Both hold on to the quest, which goes before the window's children do.
    delete history_;
    TV->setModel(nullptr);
    delete model_;
}

void TForm1::FormCreate()
{
    model_ = new QuestTreeModel(quest_, this);
    TV->setModel(model_);
    connect(model_, &QuestTreeModel::TextRefused, this,
            [this](const QString& message) { ShowErrorBox(this, message); });
    // Only the rows on screen are drawn, each deciding its mark then: of them, those that lead to a
    // label that came or went are drawn again.
    connect(model_, &QuestTreeModel::LabelsCameOrWent, this, [this](const std::vector<std::string>& labels) {
        TV->UpdateVisibleRows([&labels](const QModelIndex& row) {
            return QuestTreeModel::LeadsToAny(QuestTreeModel::NodeOf(row), labels);
        });
    });
    history_ = new QuestHistory(quest_, this);
    model_->SetRenamer([this](Node* node, std::string text) {
        history_->SetText(node, std::move(text));
        history_->CloseStep();
    });
    connect(history_, &QuestHistory::Restored, this, &TForm1::ShowRestored);
    connect(history_, &QuestHistory::UnsavedChanged, this, &TForm1::ShowUnsaved);
    const auto changed = [this] { discardChosen_ = false; };
    connect(history_, &QuestHistory::StepRecorded, this, changed);
    connect(history_, &QuestHistory::Restored, this, changed);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::CommitData);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this, &TForm1::Undo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this), &QShortcut::activated, this,
            &TForm1::Redo);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this), &QShortcut::activated, this, &TForm1::Redo);
    InstallFindTools(this);
    InstallPlayWindow(*this);
    InstallScriptImport(*this);
}

template <typename Body> void TForm1::Command(Body&& body)
{
    Guarded(this, std::forward<Body>(body));
    // Also after a failure: a Load that stopped at a bad level still replaced the quest.
    Guarded(this, [this] { history_->CloseStep(); });
}

void TForm1::ShowUnsaved(bool unsaved)
{
    setWindowTitle(unsaved ? QStringLiteral("*") + Caption() : Caption());
}

bool TForm1::MayClose()
{
    if (!history_->Unsaved() || discardChosen_)
        return true;
    QMessageBox box(QMessageBox::Warning, Caption(), QStringLiteral("Сохранить изменения в \"1.urq\"?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("Save"));
    discard->setObjectName(QStringLiteral("DontSave"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() != save)
        return false;
    BitBtn4Click();
    return !history_->Unsaved();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::CommitData(QSessionManager& manager)
{
    // Without leave to ask, nothing is decided for the author: the work stays as it is.
    if (!history_->Unsaved() || !manager.allowsInteraction())
        return;
    const bool mayEnd = MayClose();
    manager.release();
    if (!mayEnd)
        manager.cancel();
    else
        discardChosen_ = history_->Unsaved();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TForm1::LayOut()
{
    const int width = std::max(0, this->width() - 2 * kBorder);
    const int height = std::max(0, this->height() - 2 * kBorder);
    client_->setGeometry(kBorder, kBorder, width, height);
    TV->setGeometry(0, 0, kTreeWidth, std::max(0, height - kToolBarHeight));
    ToolBar1->setGeometry(0, height - kToolBarHeight, width, kToolBarHeight);
}

Node* TForm1::SelectedNode() const
{
    const QModelIndexList selected = TV->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : QuestTreeModel::NodeOf(selected.first());
}

void TForm1::UpdatePreview()
{
    Node* node = quest_.Empty() ? nullptr : SelectedNode();
    if (node == nullptr)
        return;
    quest_.SetCurrent(node);
    ShowPreview(node);
}

void TForm1::ShowPreview(const Node* node)
{
    RE->clear();
    RE->setPlainText(PreviewText(node));
}

QString TForm1::PreviewText(const Node* node)
{
    if (node->Level() != 0)
        return FromQuestText(RenderButtonStatement(node->Text(), node->Data(), true));
    QStringList lines;
    ForEachCodeLine(node->Data(), [&lines](std::string_view line) { lines << FromQuestText(line); });
    return lines.join(QLatin1Char('\n'));
}

void TForm1::ShowRestored(const Node* shown, const Node* putBack)
{
    if (putBack != nullptr && putBack->Parent() != nullptr)
        TV->expand(model_->IndexOf(putBack->Parent()));
    const Node* current = shown;
    if (current == nullptr) {
        TV->selectionModel()->clear();
        RE->clear();
        return;
    }
    if (current->Parent() != nullptr)
        TV->expand(model_->IndexOf(current->Parent()));
    const QModelIndex index = model_->IndexOf(current);
    TV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    TV->scrollTo(index);
    // Laying the same text out again would cost more than the undone change itself.
    const QString text = PreviewText(current);
    if (RE->toPlainText() != text)
        RE->setPlainText(text);
}

void TForm1::Undo()
{
    if (TV->Editing())
        return;
    Guarded(this, [this] { history_->Undo(); });
}

void TForm1::Redo()
{
    if (TV->Editing())
        return;
    Guarded(this, [this] { history_->Redo(); });
}

void TForm1::TVClick()
{
    Guarded(this, [this] { UpdatePreview(); });
}

void TForm1::TVDblClick()
{
    Command([this] {
        Node* node = quest_.Empty() ? nullptr : SelectedNode();
        if (node == nullptr)
            return;
        if (node->Level() == 0) {
            TForm3* form = Forms().Form3;
            form->Accepted = false;
            form->Edit1->setText(FromQuestText(node->Text()));
            form->InitialCode = LocationCode(node->Data());
            form->exec();
            if (form->Accepted) {
                form->Accepted = false;
                history_->SetNode(node, form->LocLabel, form->Code);
            }
        } else {
            TForm2* form = Forms().Form2;
            const TButtonFields fields = ButtonFields(node->Data());
            form->Accepted = false;
            form->Edit1->setText(FromQuestText(node->Text()));
            form->Edit2->setText(FromQuestText(fields.Title));
            form->Edit3->setText(FromQuestText(fields.Condition));
            form->Commands = fields.Commands;
            form->exec();
            if (form->Accepted) {
                form->Accepted = false;
                TV->expand(model_->IndexOf(node));
                history_->SetNode(node, form->Target, ButtonData(*form));
            }
        }
        UpdatePreview();
    });
}

void TForm1::BitBtn1Click()
{
    Command([this] {
        TForm3* form = Forms().Form3;
        form->Edit1->clear();
        form->InitialCode.clear();
        form->exec();
        if (form->Accepted) {
            if (quest_.LocationExists(form->LocLabel)) {
                QMessageBox::critical(
                    this, QStringLiteral("Неверное имя метки"),
                    QStringLiteral("Локация с меткой \"%1\" уже существует!").arg(FromQuestText(form->LocLabel)),
                    QMessageBox::Ok);
                return;
            }
            history_->AddLocation(form->LocLabel, form->Code);
        }
        UpdatePreview();
    });
}

void TForm1::BitBtn2Click()
{
    Command([this] {
        Node* location = quest_.CurrentNode();
        if (location != nullptr && location->Level() == 0) {
            TForm2* form = Forms().Form2;
            form->Edit1->clear();
            form->Edit2->clear();
            form->Edit3->clear();
            form->Commands.clear();
            form->exec();
            if (form->Accepted && history_->AddButton(form->Target, ButtonData(*form)) != nullptr)
                TV->expand(model_->IndexOf(location));
        }
        UpdatePreview();
    });
}

void TForm1::BitBtn3Click()
{
    Command([this] {
        if (!quest_.Empty() && quest_.CurrentNode() != nullptr)
            history_->DeleteCurrent();
    });
}

void TForm1::BitBtn4Click()
{
    Guarded(this, [this] {
        SaveProject(quest_, std::filesystem::current_path());
        history_->MarkSaved();
    });
}

void TForm1::BitBtn5Click()
{
    Command([this] {
        // A file that cannot be read changes nothing; one that stops at a bad level still replaces the quest.
        TProjectRead read = ReadProject(std::filesystem::current_path());
        history_->Replace(std::move(read.Read));
        if (read.LevelError)
            throw *read.LevelError;
        // Only a whole file is what was loaded; a part of one is unsaved work.
        history_->MarkSaved();
    });
}

void TForm1::BitBtn6Click()
{
    Command([this] {
        if (!quest_.Empty())
            history_->Replace(std::make_unique<talewright::Quest>());
    });
}

void TForm1::BitBtn7Click()
{
    if (!MayOverwriteImportedScript(*this))
        return;
    Guarded(this, [this] { ExportQuest(quest_, std::filesystem::current_path()); });
}

} // namespace talewright
