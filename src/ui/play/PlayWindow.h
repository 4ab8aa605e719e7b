// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Player.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTreeWidget;
class QVBoxLayout;

namespace talewright {

class CommandRegistry;
class QuestDocument;
class QuestTreeView;

// F5 and Ctrl+F5 in the main window play the quest in a window of its own beside it.
void InstallPlayWindow(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree);

// The quest played as Export would write it, in a window beside the editor. It keeps what the player
// did and plays it again after every change of the quest, so the game follows the edit.
//
//   PlayText            "Текст"        the game's text; links are followed with the mouse or Tab, Enter
//   PlayButtons         "Действия"     one push button per offered button; digit keys 1-9 press them
//   PlayInventory       "Инвентарь"    items with counts; Enter, a double-click or the menu key offers
//                                      an item's actions
//   PlayInventoryMenu   "Инвентарь…"   the general inventory actions, shown when the quest has some
//   PlayVariables       "Переменные"   every variable and its value
//   PlayStatus                         what the game waits for, or why it stopped
//   PlayInput           "Ввод"         shown while the game waits for a typed line; Enter gives it
//   PlayBack            "Назад"        Backspace: takes back the last choice, key or typed line
//   PlayRestart         "Сначала"      F5: starts again from where this game started
//   PlayLoadGame        "Загрузить"    restores the game's quick save
//   PlayShowLocation    "В редакторе"  Ctrl+L: selects and previews the location being played
class PlayWindow : public QWidget {
    Q_OBJECT

public:
    // Statements run before the window takes its events again.
    static constexpr std::uint64_t kSlice = 200'000;

    // The game stands beside the tree's window; the tree shows the location being played.
    PlayWindow(QuestDocument& document, QuestTreeView& tree);
    ~PlayWindow() override;

    // F5 in the main window: a fresh game from the quest's first line.
    void PlayFromStart();
    // Ctrl+F5: a fresh game from the location of the current node.
    void PlayFromCurrentLocation();

    // The game being played; nullptr when none is.
    const play::Session* Session() const { return session_.get(); }

    QTextBrowser* PlayText;
    QWidget* PlayButtons;
    QListWidget* PlayInventory;
    QPushButton* PlayInventoryMenu;
    QTreeWidget* PlayVariables;
    QLabel* PlayStatus;
    QLineEdit* PlayInput;
    QPushButton* PlayBack;
    QPushButton* PlayRestart;
    QPushButton* PlayLoadGame;
    QPushButton* PlayShowLocation;

    // The push buttons of PlayButtons that are shown, in order.
    std::vector<QPushButton*> ShownButtons() const;

signals:
    // The game shows another screen, or ended.
    void GameMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Play(std::string startLabel, const QString& title);
    // The script of the quest as it is now; nullptr, with the reason shown, when it cannot be made.
    std::shared_ptr<const play::Script> MakeScript();
    void QuestChanged();
    void QuestChanging();
    void Act(const play::Action& action);
    void Back();
    void Restart();
    void LoadGame();
    void ContinueRun();
    void PauseElapsed();
    void ShowLocationInEditor();

    void Show();
    void ShowText(const play::Screen& screen);
    void ShowButtons(const play::Screen& screen);
    void ShowInventory(const play::Screen& screen);
    void ShowVariables(const play::Screen& screen);
    void ShowStatus(const play::Screen& screen);
    void ShowNothing(const QString& status);
    void FocusAfterStep(const play::Screen& screen);

    void PressButton(std::size_t index);
    void FollowLink(const QUrl& url);
    void OfferItemActions(QListWidgetItem* item, QPoint at, bool menuAlways);
    void OfferCurrentItemActions();
    void OfferInventoryMenu();
    // Runs the chosen entry of a menu, unless the game moved on while it was open.
    void ChooseFrom(QMenu& menu, QPoint at, const std::vector<play::Action>& actions);
    bool HandleKey(QObject* watched, QKeyEvent* event);
    bool Acting() const;
    void PlaceBesideEditor();

    QuestDocument& document_;
    QuestTreeView& tree_;
    // The main window, beside which the game stands.
    QWidget& form_;
    QScrollArea* buttonsArea_ = nullptr;
    QVBoxLayout* buttonsLayout_ = nullptr;
    std::vector<QPushButton*> buttonPool_;
    std::size_t buttonsShown_ = 0;

    std::unique_ptr<play::Session> session_;
    // Start has run: a quest that could not be played at F5 starts, rather than replays, once it can.
    bool started_ = false;
    // The script the session plays no longer matches the quest: nothing may run it until it is made anew.
    bool stale_ = false;
    // Why the quest cannot be played as it is now; empty when it can.
    QString refused_;
    // Said until the player acts: the choice a replay found gone.
    QString gone_;
    // Counts the screens shown, so that a menu left open across a step does nothing.
    std::uint64_t generation_ = 0;
    bool placed_ = false;
    QTimer continueTimer_;
    QTimer pauseTimer_;
    QTimer rebuildTimer_;
};

} // namespace talewright
