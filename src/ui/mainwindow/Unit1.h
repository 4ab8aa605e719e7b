// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Quest.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QSessionManager;
class QToolBar;
class QToolButton;

namespace talewright {

class CommandRegistry;
class QuestDocument;
class QuestHistory;
class QuestTreeModel;
class QuestTreeView;

// The main window: the quest tree, the preview of the clicked node and the command buttons.
//
//   TV           the quest tree        click: TVClick (preview, current node); double-click: TVDblClick
//   BitBtn1      "NewLoc"              a new location before the current one
//   BitBtn2      "NewBtn"              a new button under the current location
//   BitBtn3      "Delete"              removes the current node with its buttons
//   BitBtn6      "New"                 an empty quest
//   BitBtn5      "Load"                reads 1.urq
//   BitBtn4      "Save"                writes 1.urq
//   BitBtn7      "Export to URQ"       writes 1.qst
//   RE           the preview           the clicked node's code or button statement, read-only
//   ToolBar1     tool bar              ToolButton1 to ToolButton3, which do nothing
//   Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y       Undo; Redo
//   CommandMenu  the tree's menu       right click, the menu key or Shift+F10 on a node: its commands
//
// The quest, its history and the current node belong to the document, which every tool shares; the
// window shows what the document asks it to, here alone. Every command is in the registry.
//
// Closing the window, or the desktop session ending, with changes that were not saved asks whether
// to save them first; the title carries an asterisk while there are such changes.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 8;
    static constexpr QSize kClientSize{793, 587};

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    talewright::Quest& Quest() const;
    QuestDocument& Document() const { return *document_; }
    CommandRegistry& Commands() const { return *commands_; }
    QuestTreeModel* TreeModel() const { return model_; }
    QuestHistory* History() const;

    QuestTreeView* TV;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QPushButton* BitBtn7;
    QPlainTextEdit* RE;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;

    // Makes the selected node current and shows it in the preview.
    void UpdatePreview();
    // Selects the node, its location expanded, and shows it as a click would; it is current already.
    void ShowNode(const Node* node);
    // After an undo or a redo: the tree selects the shown node and the preview shows it as a click
    // would; with none, nothing is selected and the preview is empty. A button put back shows under
    // its expanded location.
    void ShowRestored(const Node* shown, const Node* putBack);
    // Whether the window may close: with changes that were not saved, once the author has answered
    // whether to save them ("Сохранить" saves, and a failed save keeps the window).
    bool MayClose();

public slots:
    void TVClick();
    void TVDblClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y. An in-place edit keeps the keys for itself.
    void Undo();
    void Redo();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void RegisterCommands();
    Node* SelectedNode() const;
    void ShowPreview(const Node* node);
    static QString PreviewText(const Node* node);
    // Runs a command that may change the quest; its change becomes one step of the history.
    template <typename Body> void Command(Body&& body);
    // The menu of the commands that apply to the node; the one chosen acts on the node, made current
    // as a click makes it.
    void ShowCommandMenu(const QModelIndex& index, QPoint at);
    void LayOut();
    void ShowUnsaved(bool unsaved);
    void CommitData(QSessionManager& manager);

    QuestDocument* document_ = nullptr;
    CommandRegistry* commands_ = nullptr;
    QuestTreeModel* model_ = nullptr;
    QWidget* client_ = nullptr;
    // The author chose not to save when the session ended; the close that follows asks no more,
    // unless the quest changed since.
    bool discardChosen_ = false;
};

} // namespace talewright
