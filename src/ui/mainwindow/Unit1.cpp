// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/Unit1.h"

#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "script/Fields.h"
#include "script/Text.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/document/QuestDocument.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/document/QuestHistory.h"
#include "ui/find/FindTools.h"
#include "ui/document/QuestHistory.h"
#include "ui/import/ScriptImport.h"
#include "ui/map/MapWindow.h"
#include "ui/play/PlayWindow.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"
#include "urq/ExportLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace talewright {

namespace {

// Height of the strip along the bottom of the client area that holds the tool bar. Each tool
// button is a square of this size, and the tree's height is the client's height minus it.
constexpr int kToolBarHeight = 34;
// Width of the tree on the left. The buttons and the preview start at x 216, which leaves a
// 7-pixel gap to the right of the tree.
constexpr int kTreeWidth = 209;

// Makes a push button inside the client area with a fixed geometry. The object name is what finds
// the button again. The caption is read as Latin-1.
QPushButton* CommandButton(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Enter on a focused button presses it, as Space does.
    button->setAutoDefault(true);
    return button;
}

// Serves as the window title and as the title of the save box. ShowUnsaved adds a "*" in front of
// it.
QString Caption()
{
    return QStringLiteral("Редактор Talewright");
}

// Joins the three fields of a button form with "|" into one data string. For example, Title "Go",
// Condition "a>1" and Commands "x=1" give "Go|a>1|x=1". TVDblClick reads such a string back
// through ButtonFields.
std::string ButtonData(const TForm2& form)
{
    return form.Title + "|" + form.Condition + "|" + form.Commands;
}

} // namespace

// Builds every child widget at a fixed place, then calls FormCreate, and only then wires the
// signals. The button connections below look up commands_, which FormCreate creates and fills.
TForm1::TForm1(QWidget* parent) : QWidget(parent), client_(new QWidget(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    client_->setObjectName(QStringLiteral("Client"));

    TV = new QuestTreeView(client_);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setAccessibleName(QStringLiteral("Дерево квеста"));

    // The buttons form one row 25 pixels high. Each starts 80 pixels after the one before (75 wide
    // plus a 5-pixel gap). The export button is 97 wide, so it ends at x 793, the same right edge
    // as the preview (216 + 577).
    BitBtn1 = CommandButton(client_, "BitBtn1", "NewLoc", {216, 0, 75, 25});
    BitBtn2 = CommandButton(client_, "BitBtn2", "NewBtn", {296, 0, 75, 25});
    BitBtn3 = CommandButton(client_, "BitBtn3", "Delete", {376, 0, 75, 25});
    BitBtn6 = CommandButton(client_, "BitBtn6", "New", {456, 0, 75, 25});
    BitBtn5 = CommandButton(client_, "BitBtn5", "Load", {536, 0, 75, 25});
    BitBtn4 = CommandButton(client_, "BitBtn4", "Save", {616, 0, 75, 25});
    BitBtn7 = CommandButton(client_, "BitBtn7", "Export to URQ", {696, 0, 97, 25});

    // The preview is read-only and sits just below the row of buttons, at y 32. Its height is
    // never changed by LayOut.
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
    // Pointers to the three member fields, so the loop can store each new button in its own field.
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

    // Tab goes from the tree through the buttons in the order of their numbers, not their places
    // on screen, then to the preview and last to the tool bar.
    setTabOrder(TV, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, BitBtn5);
    setTabOrder(BitBtn5, BitBtn6);
    setTabOrder(BitBtn6, BitBtn7);
    setTabOrder(BitBtn7, RE);
    setTabOrder(RE, ToolBar1);

    // Must come before the connections below, because it creates the document, the command
    // registry and the tree model.
    FormCreate();

    // A click shows the node, a double click edits it, and a right-click menu lists the node's
    // commands.
    connect(TV, &QuestTreeView::Clicked, this, &TForm1::TVClick);
    connect(TV, &QuestTreeView::DoubleClicked, this, &TForm1::TVDblClick);
    connect(TV, &QuestTreeView::MenuRequested, this, &TForm1::ShowCommandMenu);
    // Each button runs its command in the registry.
    const std::pair<QPushButton*, const char*> buttons[] = {
        {BitBtn1, "NewLoc"}, {BitBtn2, "NewBtn"}, {BitBtn3, "Delete"},     {BitBtn6, "New"},
        {BitBtn5, "Load"},   {BitBtn4, "Save"},   {BitBtn7, "ExportToUrq"},
    };
    // Each name must match one registered in RegisterCommands, which FormCreate has already run.
    // Clicking the button triggers that command's action.
    for (const auto& [button, command] : buttons)
        connect(button, &QPushButton::clicked, commands_->Command(QString::fromLatin1(command)), &QAction::trigger);

    // The window is the client size plus a border on each side. LayOut then fits the client area,
    // the tree and the tool bar inside it.
    resize(kClientSize.width() + 2 * kBorder, kClientSize.height() + 2 * kBorder);
    move(189, 103);
    LayOut();
}

TForm1::~TForm1()
{
    // The model listens to the document, which goes before the window's children do.
    TV->setModel(nullptr);
    delete model_;
    // Both are deleted here, before the base destructor removes the children, so the model always
    // goes before the document it listens to.
    delete document_;
}

// The quest and its history both belong to the document; the window only passes them on.
talewright::Quest& TForm1::Quest() const
{
    return document_->Quest();
}

QuestHistory* TForm1::History() const
{
    return &document_->History();
}

// The order matters. The document comes first, and the model is built on it. The built-in commands
// are registered before the find, play, import and map tools receive the registry.
void TForm1::FormCreate()
{
    document_ = new QuestDocument(this);
    commands_ = new CommandRegistry(*this);
    model_ = new QuestTreeModel(*document_, this);
    TV->setModel(model_);
    connect(model_, &QuestTreeModel::TextRefused, this,
            [this](const QString& message) { ShowErrorBox(this, message); });
    // Only the rows on screen are drawn, each deciding its mark then: of them, those that lead to a
    // label that came or went are drawn again.
    connect(model_, &QuestTreeModel::LabelsCameOrWent, this, [this](const std::vector<std::string>& labels) {
        // The test marks a visible row for redrawing when its node leads to any of the labels that
        // came or went.
        TV->UpdateVisibleRows([&labels](const QModelIndex& row) {
            return QuestTreeModel::LeadsToAny(QuestTreeModel::NodeOf(row), labels);
        });
    });
    // What the document asks to be shown is shown here, and nowhere else.
    connect(document_, &QuestDocument::ShowRequested, this, [this](Node* node) { Guarded(this, [&] { ShowNode(node); }); });
    // ShowNode also ends in UpdatePreview, which makes the selected node current.
    connect(document_, &QuestDocument::ChosenShowRequested, this, &TForm1::UpdatePreview);
    connect(document_, &QuestDocument::Restored, this, &TForm1::ShowRestored);
    connect(document_, &QuestDocument::UnsavedChanged, this, &TForm1::ShowUnsaved);
    // A "don't save" choice made at session end lasts only until the next step ends. After that,
    // MayClose asks again.
    connect(document_, &QuestDocument::StepEnded, this, [this] { discardChosen_ = false; });
    // When the session ends, CommitData gets the chance to ask about unsaved work.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::CommitData);
    RegisterCommands();
    InstallFindTools(*document_, *commands_, *TV, *RE);
    InstallPlayWindow(*document_, *commands_, *TV);
    InstallScriptImport(*this);
    InstallMapWindow(*document_, *commands_, *TV);
}

// Each Add takes a name, a menu caption, shortcut keys and a body. Some also take a test on the
// node (AnyNode, Locations, or for ImportUrq one that accepts every node) and a key mode.
void TForm1::RegisterCommands()
{
    using Keys = QList<QKeySequence>;
    CommandRegistry& commands = *commands_;
    commands.Add(QStringLiteral("NewLoc"), QStringLiteral("Новая локация…"), {}, [this] { BitBtn1Click(); },
                 CommandRegistry::AnyNode);
    commands.Add(QStringLiteral("NewBtn"), QStringLiteral("Новая кнопка…"), {}, [this] { BitBtn2Click(); },
                 CommandRegistry::Locations);
    commands.Add(QStringLiteral("Delete"), QStringLiteral("Удалить"), {}, [this] { BitBtn3Click(); },
                 CommandRegistry::AnyNode);
    commands.Add(QStringLiteral("New"), QStringLiteral("Новый квест"), {}, [this] { BitBtn6Click(); });
    commands.Add(QStringLiteral("Load"), QStringLiteral("Загрузить"), {}, [this] { BitBtn5Click(); });
    commands.Add(QStringLiteral("Save"), QStringLiteral("Сохранить"), {}, [this] { BitBtn4Click(); });
    commands.Add(QStringLiteral("ImportUrq"), QStringLiteral("Импорт URQ…"), Keys{QKeySequence(Qt::CTRL | Qt::Key_O)},
                 [this] { ChooseAndImportScript(*this); }, [](const Node*) { return true; });
    commands.Add(QStringLiteral("ExportToUrq"), QStringLiteral("Экспорт в URQ"), {}, [this] { BitBtn7Click(); });
    commands.Add(QStringLiteral("Undo"), QStringLiteral("Отменить"), Keys{QKeySequence(Qt::CTRL | Qt::Key_Z)},
                 [this] { Undo(); });
    // Redo answers to two shortcuts, Ctrl+Shift+Z and Ctrl+Y.
    commands.Add(QStringLiteral("Redo"), QStringLiteral("Повторить"),
                 Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                 [this] { Redo(); });
    // The tree takes these keys itself; the actions do what they do there.
    commands.Add(
        QStringLiteral("ShowNode"), QStringLiteral("Показать"), Keys{QKeySequence(Qt::Key_Space)},
        [this] { TVClick(); }, CommandRegistry::AnyNode, CommandRegistry::Keys::ShownOnly);
    commands.Add(
        QStringLiteral("EditNode"), QStringLiteral("Изменить…"), Keys{QKeySequence(Qt::Key_Enter)},
        [this] { TVDblClick(); }, CommandRegistry::AnyNode, CommandRegistry::Keys::ShownOnly);
    // F2 opens in-place editing of the current row, unless an edit is already open.
    commands.Add(
        QStringLiteral("RenameInPlace"), QStringLiteral("Переименовать"), Keys{QKeySequence(Qt::Key_F2)},
        [this] {
            const QModelIndex node = TV->currentIndex();
            if (node.isValid() && !TV->Editing())
                TV->edit(node);
        },
        CommandRegistry::AnyNode, CommandRegistry::Keys::ShownOnly);
}

// With no node under the click, no menu is shown. The first action is made active, so the keyboard
// starts on it.
void TForm1::ShowCommandMenu(const QModelIndex& index, QPoint at)
{
    Node* node = QuestTreeModel::NodeOf(index);
    if (node == nullptr)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CommandMenu"));
    menu.setAccessibleName(QStringLiteral("Команды узла"));
    menu.addActions(commands_->ForNode(node));
    menu.setActiveAction(menu.actions().constFirst());
    // The menu runs its own loop: the node is found again by its row once a command is chosen.
    const QPersistentModelIndex row(index);
    // While the menu's loop runs, the tree may change. The persistent index follows the row, and
    // an invalid one means the node is gone, so the command is dropped.
    QAction* chosen = menu.exec(at);
    if (chosen == nullptr || !row.isValid())
        return;
    // The node is shown first. Showing selects it and, through UpdatePreview, makes it current, so
    // commands such as Delete act on the node the menu was opened for.
    Guarded(this, [&] { document_->Show(QuestTreeModel::NodeOf(row)); });
    chosen->trigger();
}

// The body runs through the document's Run. Any exception it raises reaches ShowCurrentException,
// which shows it in front of this window.
template <typename Body> void TForm1::Command(Body&& body)
{
    document_->Run(std::forward<Body>(body), [this](std::exception_ptr failure) { ShowCurrentException(this, failure); });
}

void TForm1::ShowUnsaved(bool unsaved)
{
    setWindowTitle(unsaved ? QStringLiteral("*") + Caption() : Caption());
}

// Returns true at once when nothing is unsaved or "don't save" was already chosen. Otherwise it
// asks. Cancel, Escape or closing the box returns false. Save returns true only if the save
// cleared the unsaved state; a failed save keeps the window open.
bool TForm1::MayClose()
{
    if (!History()->Unsaved() || discardChosen_)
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
    return !History()->Unsaved();
}

// The window closes only when MayClose allows it.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

// The session manager is released before it is cancelled. When the author chooses to end with work
// still unsaved, that is "don't save", and discardChosen_ keeps the close that follows from asking
// again.
void TForm1::CommitData(QSessionManager& manager)
{
    // Without leave to ask, nothing is decided for the author: the work stays as it is.
    if (!History()->Unsaved() || !manager.allowsInteraction())
        return;
    const bool mayEnd = MayClose();
    manager.release();
    if (!mayEnd)
        manager.cancel();
    else
        discardChosen_ = History()->Unsaved();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

// The client area is inset by kBorder, and the tree and tool bar are fitted to it. With a client
// height of 600, the tree is 566 tall and the tool bar spans y 566 to 600. The buttons and preview
// keep their fixed geometry. max(0, ...) keeps the sizes from going negative in a tiny window.
void TForm1::LayOut()
{
    const int width = std::max(0, this->width() - 2 * kBorder);
    const int height = std::max(0, this->height() - 2 * kBorder);
    client_->setGeometry(kBorder, kBorder, width, height);
    TV->setGeometry(0, 0, kTreeWidth, std::max(0, height - kToolBarHeight));
    ToolBar1->setGeometry(0, height - kToolBarHeight, width, kToolBarHeight);
}

// Returns the node of the first selected row, or null when nothing is selected.
Node* TForm1::SelectedNode() const
{
    const QModelIndexList selected = TV->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : QuestTreeModel::NodeOf(selected.first());
}

// With an empty quest or no selection, it leaves the current node and the preview as they are.
// Otherwise the selected node becomes the document's current node and is previewed.
void TForm1::UpdatePreview()
{
    Node* node = Quest().Empty() ? nullptr : SelectedNode();
    if (node == nullptr)
        return;
    document_->SetCurrent(node);
    ShowPreview(node);
}

// The node must not be null. Its parent is expanded so that a button's row is visible before it is
// selected and scrolled to.
void TForm1::ShowNode(const Node* node)
{
    if (node->Parent() != nullptr)
        TV->expand(model_->IndexOf(node->Parent()));
    const QModelIndex index = model_->IndexOf(node);
    TV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    TV->scrollTo(index);
    UpdatePreview();
}

void TForm1::ShowPreview(const Node* node)
{
    RE->clear();
    RE->setPlainText(PreviewText(node));
}

// A node at a level other than 0 is a button and previews as one rendered statement. A location
// previews as its code lines, each converted and joined with '\n'.
QString TForm1::PreviewText(const Node* node)
{
    if (node->Level() != 0)
        return FromQuestText(RenderButtonStatement(node->Text(), node->Data(), true));
    QStringList lines;
    ForEachCodeLine(node->Data(), [&lines](std::string_view line) { lines << FromQuestText(line); });
    return lines.join(QLatin1Char('\n'));
}

// Called after an undo or redo, which has already set the current node, so it only selects and
// does not call UpdatePreview. The parent of a put-back node is expanded even when another node is
// shown. A null shown node, as passed for New or Load, clears both the selection and the preview.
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

// While a tree row is being edited in place, Undo and Redo do nothing here.
void TForm1::Undo()
{
    if (TV->Editing())
        return;
    Guarded(this, [this] { History()->Undo(); });
}

void TForm1::Redo()
{
    if (TV->Editing())
        return;
    Guarded(this, [this] { History()->Redo(); });
}

void TForm1::TVClick()
{
    Guarded(this, [this] { UpdatePreview(); });
}

// A location opens Form3 with its label and code; a button opens Form2 with its target and fields.
// Accepted is cleared both before and after each use, so an earlier Ok never counts for a later
// edit. SetNode records no step when the texts are unchanged.
void TForm1::TVDblClick()
{
    Command([this] {
        Node* node = Quest().Empty() ? nullptr : SelectedNode();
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
                document_->History().SetNode(node, form->LocLabel, form->Code);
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
                document_->History().SetNode(node, form->Target, ButtonData(*form));
            }
        }
        UpdatePreview();
    });
}

// The form starts empty. A label that is already taken shows an error, and the return leaves the
// lambda without adding the location or updating the preview.
void TForm1::BitBtn1Click()
{
    Command([this] {
        TForm3* form = Forms().Form3;
        form->Edit1->clear();
        form->InitialCode.clear();
        form->exec();
        if (form->Accepted) {
            if (document_->LabelTaken(form->LocLabel)) {
                QMessageBox::critical(this, QuestDocument::LabelTakenTitle(), QuestDocument::LabelTakenText(form->LocLabel),
                                      QMessageBox::Ok);
                return;
            }
            document_->History().AddLocation(form->LocLabel, form->Code);
        }
        UpdatePreview();
    });
}

// A button can be added only under a current location. The location is expanded only when
// AddButton returned a node.
void TForm1::BitBtn2Click()
{
    Command([this] {
        Node* location = Quest().CurrentNode();
        if (location != nullptr && location->Level() == 0) {
            TForm2* form = Forms().Form2;
            form->Edit1->clear();
            form->Edit2->clear();
            form->Edit3->clear();
            form->Commands.clear();
            form->exec();
            if (form->Accepted && document_->History().AddButton(form->Target, ButtonData(*form)) != nullptr)
                TV->expand(model_->IndexOf(location));
        }
        UpdatePreview();
    });
}

// Works only when the quest has nodes and one of them is current. The whole node is removed as one
// undoable step.
void TForm1::BitBtn3Click()
{
    Command([this] {
        if (!Quest().Empty() && Quest().CurrentNode() != nullptr)
            document_->History().DeleteCurrent();
    });
}

// If SaveProject throws, MarkSaved is skipped. The quest stays unsaved, and MayClose then returns
// false after a Save choice.
void TForm1::BitBtn4Click()
{
    Guarded(this, [this] {
        SaveProject(Quest(), std::filesystem::current_path());
        document_->History().MarkSaved();
    });
}

void TForm1::BitBtn5Click()
{
    Command([this] {
        // A file that cannot be read changes nothing; one that stops at a bad level still replaces the quest.
        TProjectRead read = ReadProject(std::filesystem::current_path());
        document_->History().Replace(std::move(read.Read));
        if (read.LevelError)
            throw *read.LevelError;
        // Only a whole file is what was loaded; a part of one is unsaved work.
        document_->History().MarkSaved();
    });
}

// An empty quest is left as it is, so New on an empty quest adds no step to the history.
void TForm1::BitBtn6Click()
{
    Command([this] {
        if (!Quest().Empty())
            document_->History().Replace(std::make_unique<talewright::Quest>());
    });
}

// When the author keeps the imported script, nothing is exported.
void TForm1::BitBtn7Click()
{
    if (!MayOverwriteImportedScript(*this))
        return;
    Guarded(this, [this] { ExportQuest(Quest(), std::filesystem::current_path()); });
}

} // namespace talewright
