// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/play/PlayWindow.h"

#include "files/QuestError.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/document/QuestDocument.h"
#include "ui/document/QuestHistory.h"
#include "ui/tree/QuestTreeView.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTextBrowser>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>

namespace talewright {

using play::Action;
using play::Screen;
using play::Waiting;

namespace {

// Preferred width: the size of the first resize, and the upper bound of the width
// PlaceBesideEditor gives the window on any side.
constexpr int kWidth = 460;
// Narrower than this the window's controls no longer fit: it then covers part of the editor.
constexpr int kMinimumWidth = 320;
// Pixels left between the editor's frame and this window when one is placed beside the other.
constexpr int kGap = 4;
// ShowText writes each live link as "link:N", where N indexes Screen::Links; FollowLink acts only
// on URLs with this scheme, so any other anchor in the text is ignored.
const QString kLinkScheme = QStringLiteral("link");
// Order matters: the mode box lists these in this order, ChooseMode maps a box index back to this
// list, and the first entry is the mode used when neither a manifest nor the settings name a known
// one.
const QStringList kModes = {QStringLiteral("urqw"), QStringLiteral("ripurq"), QStringLiteral("dosurq"),
                            QStringLiteral("akurq")};

// The program's settings: beside the quest's files, never in them.
QVariant Setting(const QString& key)
{
    // A fresh QSettings is opened on each call; a missing key gives an invalid QVariant, which
    // toString and toRect turn into an empty string or rectangle.
    return QSettings(QStringLiteral("talewright"), QStringLiteral("talewright")).value(key);
}

// Writes through a fresh QSettings object; it is read back by the next Setting call on the same
// key.
void Remember(const QString& key, const QVariant& value)
{
    QSettings(QStringLiteral("talewright"), QStringLiteral("talewright")).setValue(key, value);
}

// The key under which a folder's mode is kept: the folder's path, taken whole.
QString ModeKey(const QString& folder)
{
    // Percent-encoding keeps the folder's slashes from being read as nested settings groups, so a
    // folder "/home/q" becomes the single key "<group>/modes/%2Fhome%2Fq".
    return QStringLiteral("%1/modes/%2")
        .arg(QLatin1String(PlayWindow::kSettingsGroup), QString::fromLatin1(QUrl::toPercentEncoding(folder)));
}

// Names the engine sets for itself, shown folded below the quest's own.
bool IsSystemVariable(const std::string& name)
{
    // Exact names are checked first; the two prefix rules below catch families of names that have
    // no fixed set.
    static const char* const kNames[] = {"tokens_delim", "tokens_num",       "urq_mode", "current_loc",
                                         "previous_loc", "last_btn_caption", "location"};
    for (const char* system : kNames)
        if (name == system)
            return true;
    // Any name beginning with "count_" is the engine's.
    if (name.rfind("count_", 0) == 0)
        return true;
    // "token" followed by one or more digits and nothing else: "token3" and "token12" match,
    // "token" alone fails the size test and "tokenX" fails the digit test.
    return name.size() > 5 && name.rfind("token", 0) == 0 &&
           name.find_first_not_of("0123456789", 5) == std::string::npos;
}

// Builds the QString with an explicit length, so a null byte inside the text does not cut it
// short. Screen text, titles and captions pass through here as UTF-8, while quest names and labels
// go through FromQuestText.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Strings are wrapped in double quotes, so the string "5" and the number 5 look different in the
// variables list; every other value is shown as play::ToText writes it.
QString ValueText(const play::Value& value)
{
    if (value.IsString())
        return QLatin1Char('"') + FromQuestText(value.AsStringUnchecked()) + QLatin1Char('"');
    return FromQuestText(play::ToText(value));
}

// What a choice of the log was, in words, for the line that says it is gone.
QString DescribeAction(const Action& action)
{
    // Indexes are zero-based in the action and one-based in the words: Index 0 reads as link № 1,
    // and a menu entry names both its own number and its link's.
    switch (action.Type) {
    case Action::Kind::Button:
        return action.Text.empty()
                   ? QStringLiteral("кнопки без надписи, ведущей на «%1»").arg(FromQuestText(action.Target))
                   : QStringLiteral("кнопки «%1»").arg(FromQuestText(action.Text));
    case Action::Kind::Link:
        return QStringLiteral("ссылки № %1").arg(action.Index + 1);
    case Action::Kind::MenuEntry:
        return QStringLiteral("пункта %1 меню ссылки № %2").arg(action.Index2 + 1).arg(action.Index + 1);
    case Action::Kind::AnyKey:
        return QStringLiteral("нажатия клавиши");
    case Action::Kind::Input:
        return QStringLiteral("ввода «%1»").arg(FromQuestText(action.Text));
    case Action::Kind::PauseElapsed:
        return QStringLiteral("конца паузы");
    case Action::Kind::UseItem:
        return QStringLiteral("действия «%1» с предметом «%2»")
            .arg(FromQuestText(action.Target), FromQuestText(action.Text));
    case Action::Kind::UseInventory:
        return QStringLiteral("действия инвентаря «%1»").arg(FromQuestText(action.Target));
    case Action::Kind::LoadGame:
        return QStringLiteral("загрузки сохранённой игры");
    case Action::Kind::SetVariable:
        return QStringLiteral("изменения переменной «%1»").arg(FromQuestText(action.Text));
    }
    // Reached only for a kind the switch does not list; the gone-choice message then ends with an
    // empty description.
    return QString();
}

// Gives the last part of the status line; only the Stopped state uses statementLimit and the
// location the engine stopped in.
QString WaitingText(const Screen& screen, std::uint64_t statementLimit)
{
    switch (screen.State) {
    case Waiting::Running:
        return QStringLiteral("Игра идёт…");
    case Waiting::Choice:
        return QStringLiteral("Ждёт выбора");
    case Waiting::AnyKey:
        return QStringLiteral("Ждёт нажатия любой клавиши или щелчка по тексту");
    case Waiting::Input:
        return QStringLiteral("Ждёт строку ввода");
    case Waiting::Pause:
        return QStringLiteral("Пауза %1 мс: клавиша или выбор прерывают её").arg(screen.PauseMilliseconds);
    case Waiting::Quit:
        return QStringLiteral("Конец игры");
    case Waiting::Stopped:
        return QStringLiteral("Остановлено: больше %1 операторов без ожидания игрока, в локации «%2»")
            .arg(statementLimit)
            .arg(FromQuestText(screen.StoppedAt));
    }
    return QString();
}

// The code a script's "anykey var" stores for a key: a player's key codes where they are known, else 0.
int AnyKeyCode(const QKeyEvent& event)
{
    // For letters and digits the Qt key value is the uppercase character code, so 'a' and 'A' both
    // give 65; the listed navigation keys get fixed codes, and every other key gives 0.
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

// HandleKey lets these through untouched, so pressing Shift or Ctrl alone never answers a wait for
// any key.
bool IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// Keys that move among the window's controls or press the focused one; during a pause they keep
// doing that instead of cutting it short.
bool IsControlKey(int key)
{
    // Tab, arrows, Enter and Space keep moving focus or pressing the focused control even during a
    // pause; any other key ends the pause early.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Menu:
        return true;
    default:
        return false;
    }
}

// The caption doubles as the accessible name. The shortcut text only goes into the tooltip and the
// accessible description: F5 and Ctrl+L are bound by QShortcut, and Backspace in HandleKey.
// Auto-default lets Enter press whichever button has focus.
QPushButton* ControlButton(QWidget* parent, const char* name, const QString& caption, const QString& shortcut)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    if (!shortcut.isEmpty()) {
        button->setToolTip(QStringLiteral("%1 (%2)").arg(caption, shortcut));
        button->setAccessibleDescription(shortcut);
    }
    button->setAutoDefault(true);
    return button;
}

// The buddy gives the ampersand mnemonic in the caption its target, so Alt with the marked letter
// moves focus to the buddy widget.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// One window is created here, parented to the tree's top-level window, and both commands reuse it:
// F5 starts from the quest's beginning, Ctrl+F5 from the location of the current node.
void InstallPlayWindow(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree)
{
    auto* window = new PlayWindow(document, tree);
    commands.Add(QStringLiteral("Play"), QStringLiteral("Играть"), {QKeySequence(Qt::Key_F5)},
                 [window] { window->PlayFromStart(); });
    commands.Add(
        QStringLiteral("PlayFromHere"), QStringLiteral("Играть с этой локации"), {QKeySequence(Qt::CTRL | Qt::Key_F5)},
        [window] { window->PlayFromCurrentLocation(); }, CommandRegistry::AnyNode);
}

// form_ is the editor's top-level window; the Qt::Window flag makes this a separate top-level
// window that the editor still owns.
PlayWindow::PlayWindow(QuestDocument& document, QuestTreeView& tree)
    : QWidget(tree.window(), Qt::Window), document_(document), tree_(tree), form_(*tree.window())
{
    setObjectName(QStringLiteral("PlayWindow"));
    setWindowTitle(QStringLiteral("Игра"));
    // Closing only hides the window: the widget and its placing logic survive, while closeEvent
    // drops the game itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Closing the editor ends the program even while a game is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The browser never follows a link itself; anchorClicked goes to FollowLink, which turns a
    // "link:N" URL into a game action.
    PlayText = new QTextBrowser(this);
    PlayText->setObjectName(QStringLiteral("PlayText"));
    PlayText->setAccessibleName(QStringLiteral("Текст"));
    PlayText->setOpenLinks(false);
    PlayText->setOpenExternalLinks(false);
    PlayText->setTextInteractionFlags(Qt::TextBrowserInteraction);
    PlayText->setUndoRedoEnabled(false);

    // The scroll area takes no focus, so Tab passes straight to the action buttons inside it.
    buttonsArea_ = new QScrollArea(this);
    buttonsArea_->setWidgetResizable(true);
    buttonsArea_->setFrameShape(QFrame::NoFrame);
    buttonsArea_->setFocusPolicy(Qt::NoFocus);
    PlayButtons = new QWidget(buttonsArea_);
    PlayButtons->setObjectName(QStringLiteral("PlayButtons"));
    PlayButtons->setAccessibleName(QStringLiteral("Действия"));
    buttonsLayout_ = new QVBoxLayout(PlayButtons);
    buttonsLayout_->setContentsMargins(0, 0, 0, 0);
    buttonsLayout_->setSpacing(2);
    // The stretch stays last: ShowButtons inserts each new button at its own index ahead of it, so
    // the buttons stack from the top.
    buttonsLayout_->addStretch(1);
    buttonsArea_->setWidget(PlayButtons);

    PlayInput = new QLineEdit(this);
    PlayInput->setObjectName(QStringLiteral("PlayInput"));
    PlayInput->setAccessibleName(QStringLiteral("Ввод"));
    PlayInput->setPlaceholderText(QStringLiteral("Введите строку и нажмите Enter"));
    // Shown only while the game waits for a line; Show toggles it on every screen.
    PlayInput->hide();
    // Holds the reason typed text was refused; RefuseInput shows it only when the message is not
    // empty.
    PlayInputRefused = new QLabel(this);
    PlayInputRefused->setObjectName(QStringLiteral("PlayInputRefused"));
    PlayInputRefused->setTextFormat(Qt::PlainText);
    PlayInputRefused->setWordWrap(true);
    PlayInputRefused->setForegroundRole(QPalette::BrightText);
    PlayInputRefused->hide();

    PlayMode = new QComboBox(this);
    PlayMode->setObjectName(QStringLiteral("PlayMode"));
    PlayMode->setAccessibleName(QStringLiteral("Режим"));
    PlayMode->addItems(kModes);

    PlayInventory = new QListWidget(this);
    PlayInventory->setObjectName(QStringLiteral("PlayInventory"));
    PlayInventory->setAccessibleName(QStringLiteral("Инвентарь"));
    PlayInventoryMenu = ControlButton(this, "PlayInventoryMenu", QStringLiteral("Инвентарь…"), QString());
    PlayInventoryMenu->setToolTip(QStringLiteral("Общие действия инвентаря"));
    PlayInventoryMenu->hide();

    // Own variables are top-level rows placed above a folded group row whose children are the
    // engine's variables; only an edit of column 1 turns into a game step.
    PlayVariables = new QTreeWidget(this);
    PlayVariables->setObjectName(QStringLiteral("PlayVariables"));
    PlayVariables->setAccessibleName(QStringLiteral("Переменные"));
    PlayVariables->setColumnCount(2);
    PlayVariables->setHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Значение")});
    PlayVariables->setUniformRowHeights(true);
    PlayVariables->header()->setStretchLastSection(true);
    PlayVariables->setColumnWidth(0, 110);
    PlayVariables->setRootIsDecorated(true);
    PlayVariables->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    PlayVariables->setToolTip(QStringLiteral("F2 или двойной щелчок по значению меняет его: это шаг игры, Backspace "
                                             "его отменяет"));

    // Ignored horizontal policy keeps a long status from widening the window.
    PlayStatus = new QLabel(this);
    PlayStatus->setObjectName(QStringLiteral("PlayStatus"));
    PlayStatus->setAccessibleName(QStringLiteral("Состояние игры"));
    PlayStatus->setTextFormat(Qt::PlainText);
    PlayStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PlayStatus->setFrameShape(QFrame::StyledPanel);
    // One line whatever it says: a long one is cut at the window's edge, and its tooltip holds it whole.
    PlayStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    // The three game controls share ControlButton, so each gets its caption as accessible name and
    // autoDefault behaviour.
    PlayBack = ControlButton(this, "PlayBack", QStringLiteral("Назад"), QStringLiteral("Backspace"));
    PlayRestart = ControlButton(this, "PlayRestart", QStringLiteral("Сначала"), QStringLiteral("F5"));
    PlayLoadGame = ControlButton(this, "PlayLoadGame", QStringLiteral("Загрузить"), QString());
    PlayLoadGame->setToolTip(QStringLiteral("Вернуться к сохранённой игре"));
    PlayShowLocation = ControlButton(this, "PlayShowLocation", QStringLiteral("В редакторе"), QStringLiteral("Ctrl+L"));
    PlayShowLocation->setToolTip(QStringLiteral("Показать играемую локацию в редакторе (Ctrl+L)"));

    auto* inventoryColumn = new QVBoxLayout;
    auto* inventoryHead = new QHBoxLayout;
    inventoryHead->addWidget(Caption(QStringLiteral("&Инвентарь"), PlayInventory, this), 1);
    inventoryHead->addWidget(PlayInventoryMenu);
    inventoryColumn->addLayout(inventoryHead);
    inventoryColumn->addWidget(PlayInventory);
    auto* variablesColumn = new QVBoxLayout;
    variablesColumn->addWidget(Caption(QStringLiteral("&Переменные"), PlayVariables, this));
    variablesColumn->addWidget(PlayVariables);
    auto* lists = new QHBoxLayout;
    lists->addLayout(inventoryColumn, 1);
    lists->addLayout(variablesColumn, 1);

    auto* controls = new QHBoxLayout;
    controls->addWidget(PlayBack);
    controls->addWidget(PlayRestart);
    controls->addWidget(PlayLoadGame);
    controls->addStretch(1);

    // Stretch factors 4, 1 and 2 give the text most of the height, the lists less, and the buttons
    // the least.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PlayText, 4);
    layout->addWidget(buttonsArea_, 1);
    layout->addWidget(PlayInput);
    layout->addWidget(PlayInputRefused);
    layout->addLayout(lists, 2);
    // The mode and the way to the editor beside the status line, which gives up its width first: the
    // window may be narrow where the screen beside the editor is.
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(PlayStatus, 1);
    statusRow->addWidget(Caption(QStringLiteral("&Режим"), PlayMode, this));
    statusRow->addWidget(PlayMode);
    statusRow->addWidget(PlayShowLocation);
    layout->addLayout(statusRow);
    layout->addLayout(controls);

    // Tab order runs from the text into the buttons, and from the inventory through its menu, the
    // variables and the game controls to the mode box and the editor button.
    setTabOrder(PlayText, PlayButtons);
    setTabOrder(PlayInput, PlayInventory);
    setTabOrder(PlayInventory, PlayInventoryMenu);
    setTabOrder(PlayInventoryMenu, PlayVariables);
    setTabOrder(PlayVariables, PlayBack);
    setTabOrder(PlayBack, PlayRestart);
    setTabOrder(PlayRestart, PlayLoadGame);
    setTabOrder(PlayLoadGame, PlayMode);
    setTabOrder(PlayMode, PlayShowLocation);

    connect(PlayText, &QTextBrowser::anchorClicked, this, &PlayWindow::FollowLink);
    // An empty line is ignored. Text that ToQuestText cannot encode is refused with a message and
    // left in the field for correction; accepted text clears the field before the action runs.
    connect(PlayInput, &QLineEdit::returnPressed, this, [this] {
        const QString typed = PlayInput->text();
        if (typed.isEmpty())
            return;
        const std::optional<std::string> line = ToQuestText(typed);
        if (!line) {
            RefuseInput(RefusedTextMessage(typed));
            return;
        }
        Action action;
        action.Type = Action::Kind::Input;
        action.Text = *line;
        PlayInput->clear();
        Act(action);
    });
    // Enter or a double-click on an item passes menuAlways false, so an item with a single action
    // is used at once instead of opening a menu.
    connect(PlayInventory, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        OfferItemActions(item, PlayInventory->viewport()->mapToGlobal(PlayInventory->visualItemRect(item).center()),
                         false);
    });
    // Any edit of the field clears an earlier refusal, so a stale message never sits under new
    // text.
    connect(PlayInput, &QLineEdit::textEdited, this, [this] { RefuseInput(QString()); });
    connect(PlayMode, &QComboBox::activated, this, &PlayWindow::ChooseMode);
    connect(PlayVariables, &QTreeWidget::itemChanged, this, &PlayWindow::SetVariableFromList);
    connect(PlayInventoryMenu, &QPushButton::clicked, this, &PlayWindow::OfferInventoryMenu);
    connect(PlayBack, &QPushButton::clicked, this, &PlayWindow::Back);
    connect(PlayRestart, &QPushButton::clicked, this, &PlayWindow::Restart);
    connect(PlayLoadGame, &QPushButton::clicked, this, &PlayWindow::LoadGame);
    connect(PlayShowLocation, &QPushButton::clicked, this, &PlayWindow::ShowLocationInEditor);
    // F5 inside this window restarts the current game through Restart, which does nothing unless a
    // game is running; the editor's F5 command builds a new game instead.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &PlayWindow::Restart);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this,
            &PlayWindow::ShowLocationInEditor);

    // With a zero interval, a script that runs long goes on in slices of kSlice statements, each
    // slice started from the event loop, so the window keeps answering between slices.
    continueTimer_.setSingleShot(true);
    continueTimer_.setInterval(0);
    connect(&continueTimer_, &QTimer::timeout, this, &PlayWindow::ContinueRun);
    pauseTimer_.setSingleShot(true);
    connect(&pauseTimer_, &QTimer::timeout, this, &PlayWindow::PauseElapsed);
    // With a zero interval, a rebuild after a change waits for the next pass of the event loop;
    // QuestChanged stops it when a step ends first.
    rebuildTimer_.setSingleShot(true);
    rebuildTimer_.setInterval(0);
    connect(&rebuildTimer_, &QTimer::timeout, this, &PlayWindow::QuestChanged);

    // Every change of the quest is a step or its undo or redo; the tree model hears of it first, when
    // the script the game holds stops matching the quest.
    connect(&document_, &QuestDocument::StepEnded, this, &PlayWindow::QuestChanged);
    // The editor lets its history go before its quest: the game, which reads the quest, ends then.
    connect(&document_.History(), &QObject::destroyed, this, [this] {
        // The timers are stopped before the session is dropped, so none fires against a game that
        // reads a quest about to go away.
        continueTimer_.stop();
        pauseTimer_.stop();
        rebuildTimer_.stop();
        session_.reset();
    });
    // Changed only marks the game stale and schedules a rebuild; StepEnded, connected above,
    // rebuilds at once.
    connect(&document_, &QuestDocument::Changed, this, &PlayWindow::QuestChanging);

    // An application-wide filter sees key presses before the focused widget does; eventFilter
    // keeps only those whose widget's top-level window is this one, and the destructor removes the
    // filter.
    qApp->installEventFilter(this);
    resize(kWidth, 600);
}

PlayWindow::~PlayWindow()
{
    qApp->removeEventFilter(this);
}

// An empty start label asks the session to begin at the quest's start.
void PlayWindow::PlayFromStart()
{
    Play(std::string(), QStringLiteral("Игра"));
}

// A node with a parent is replaced by that parent, one level up; with no current node the game
// starts from the beginning.
void PlayWindow::PlayFromCurrentLocation()
{
    const Node* node = document_.Quest().CurrentNode();
    if (node != nullptr && node->Parent() != nullptr)
        node = node->Parent();
    if (node == nullptr) {
        PlayFromStart();
        return;
    }
    Play(node->Text(), QStringLiteral("Игра с локации «%1»").arg(FromQuestText(node->Text())));
}

// Stops all three timers before the session is replaced, so nothing queued for the old game
// reaches the new one. The folder is the process's current directory at this moment. The session
// exists even when the script cannot be built; started_ then stays false, so the next successful
// QuestChanged calls Start instead of Replay.
void PlayWindow::Play(std::string startLabel, const QString& title, QString mode)
{
    continueTimer_.stop();
    pauseTimer_.stop();
    rebuildTimer_.stop();
    startLabel_ = startLabel;
    title_ = title;
    folder_ = QDir::currentPath();
    if (mode.isEmpty())
        mode = FolderMode();
    PlayMode->setCurrentIndex(static_cast<int>(kModes.indexOf(mode)));
    PlayMode->setToolTip(manifestMode_.isEmpty()
                             ? QStringLiteral("Режим игры; запоминается для папки квеста")
                             : QStringLiteral("Режим игры; manifest.json квеста называет «%1»").arg(manifestMode_));
    RefuseInput(QString());
    play::GameOptions options;
    options.Mode = mode.toStdString();
    options.Html = manifestHtml_;
    // Every game gets a fresh random seed, and the clock callbacks read the live time each time
    // the engine asks, not a value fixed at start.
    options.Seed = QRandomGenerator::global()->generate64();
    // Seconds since local midnight, with the milliseconds kept as a fraction: 01:00:00.500 gives
    // 3600.5.
    options.SecondsSinceLocalMidnight = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
    // Days since the epoch as a fraction: 86,400,000 milliseconds make one day, so noon on the
    // first day gives 0.5.
    options.DaysSince1970 = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 86'400'000.0; };
    options.StartLabel = std::move(startLabel);
    session_ = std::make_unique<play::Session>(std::move(options));
    started_ = false;
    stale_ = false;
    refused_.clear();
    gone_.clear();
    setWindowTitle(title);
    // The window is placed once per opening; closeEvent clears placed_, so the next game is placed
    // again from the remembered geometry.
    if (!placed_) {
        PlaceBesideEditor();
        placed_ = true;
    }
    show();
    raise();
    activateWindow();

    std::shared_ptr<const play::Script> script = MakeScript();
    if (script == nullptr)
        return;
    Guarded(this, [&] { session_->Start(std::move(script), kSlice); });
    started_ = true;
    Show();
}

// Clears both manifest fields first, so a manifest removed since the last game stops applying. A
// file of 1 MiB or more is not read at all; a missing one fails to open, and one that does not
// parse yields an empty object, so nothing is taken from it. The mode is trimmed and lowercased,
// so " URQW " is taken as "urqw"; html_support counts only when it is a JSON boolean.
QString PlayWindow::FolderMode()
{
    manifestMode_.clear();
    manifestHtml_.reset();
    // The file URQ web players read beside a quest; only what it says of the mode and of HTML is taken.
    QFile manifest(QDir(folder_).filePath(QStringLiteral("manifest.json")));
    if (manifest.size() < (1 << 20) && manifest.open(QIODevice::ReadOnly)) {
        const QJsonObject keys = QJsonDocument::fromJson(manifest.readAll()).object();
        const QString mode = keys.value(QStringLiteral("urq_mode")).toString().trimmed().toLower();
        if (kModes.contains(mode))
            manifestMode_ = mode;
        const QJsonValue html = keys.value(QStringLiteral("html_support"));
        if (html.isBool())
            manifestHtml_ = html.toBool();
    }
    if (!manifestMode_.isEmpty())
        return manifestMode_;
    // With no manifest mode, the mode remembered for this folder is used if it is still a known
    // mode; otherwise the first mode in the list.
    const QString remembered = Setting(ModeKey(folder_)).toString();
    return kModes.contains(remembered) ? remembered : kModes.front();
}

// An index outside the list, such as -1, is ignored. A new mode means a new session: the game
// restarts from the same start label under the same title, and the log of choices is not carried
// over.
void PlayWindow::ChooseMode(int index)
{
    if (index < 0 || index >= kModes.size())
        return;
    const QString mode = kModes.at(index);
    // A manifest speaks for the folder; a choice against it holds for this game only.
    if (manifestMode_.isEmpty())
        Remember(ModeKey(folder_), mode);
    const std::string startLabel = startLabel_;
    const QString title = title_;
    Play(startLabel, title, mode);
}

// Error text is decoded according to the encoding the QuestError reports, and any other exception
// is read in the local 8-bit encoding. On failure stale_ stays true, so Acting is false and every
// action is ignored until a later change builds.
std::shared_ptr<const play::Script> PlayWindow::MakeScript()
{
    refused_.clear();
    try {
        return play::Script::FromQuest(document_.Quest());
    } catch (const QuestError& error) {
        refused_ = error.TextEncoding() == QuestError::Encoding::QuestCodePage ? FromQuestText(error.what())
                                                                               : QString::fromLocal8Bit(error.what());
    } catch (const std::exception& error) {
        refused_ = QString::fromLocal8Bit(error.what());
    }
    stale_ = true;
    ShowNothing(QStringLiteral("Квест нельзя сыграть: %1").arg(refused_));
    return nullptr;
}

// With no game open a change costs nothing. Otherwise the game turns stale at once, so no action
// reaches a script that no longer matches the quest.
void PlayWindow::QuestChanging()
{
    if (session_ == nullptr)
        return;
    stale_ = true;
    continueTimer_.stop();
    pauseTimer_.stop();
    // A change that no step follows is still played; a step after it replays at once.
    rebuildTimer_.start();
}

// Builds a script from the current quest and replays the log on it. When a recorded choice no
// longer exists, gone_ names it with a one-based number: after 3 choices replay, the 4th is
// reported as choice № 4.
void PlayWindow::QuestChanged()
{
    if (session_ == nullptr)
        return;
    rebuildTimer_.stop();
    continueTimer_.stop();
    pauseTimer_.stop();
    std::shared_ptr<const play::Script> script = MakeScript();
    if (script == nullptr)
        return;
    stale_ = false;
    gone_.clear();
    Guarded(this, [&] {
        if (!started_) {
            session_->Start(std::move(script), kSlice);
            started_ = true;
            return;
        }
        const play::ReplayStop stop = session_->Replay(std::move(script), kSlice);
        if (stop.Gone)
            gone_ = QStringLiteral("Повтор остановлен на выборе № %1: %2 больше нет")
                        .arg(stop.ActionsReplayed + 1)
                        .arg(DescribeAction(*stop.Gone));
    });
    Show();
}

// A game can take actions only once it has started on a script that still matches the quest; every
// control path checks this before touching the session.
bool PlayWindow::Acting() const
{
    return session_ != nullptr && started_ && !stale_;
}

// A pending pause end or continue slice is stopped before the action runs; Show starts whichever
// one the new screen needs. The gone-choice notice is cleared, since it no longer describes the
// screen.
void PlayWindow::Act(const Action& action)
{
    if (!Acting())
        return;
    continueTimer_.stop();
    pauseTimer_.stop();
    gone_.clear();
    Guarded(this, [&] { session_->Do(action, kSlice); });
    Show();
}

// Steps back one logged action; Show enables the Back button only while the log is not empty.
void PlayWindow::Back()
{
    if (!Acting())
        return;
    continueTimer_.stop();
    pauseTimer_.stop();
    gone_.clear();
    Guarded(this, [&] { session_->Back(kSlice); });
    Show();
}

// Restarts the same session from its start, keeping the script and mode.
void PlayWindow::Restart()
{
    if (!Acting())
        return;
    continueTimer_.stop();
    pauseTimer_.stop();
    gone_.clear();
    Guarded(this, [&] { session_->Restart(kSlice); });
    Show();
}

// Loading a saved game is a logged action like any other, so Back and replay treat it the same
// way.
void PlayWindow::LoadGame()
{
    Action action;
    action.Type = Action::Kind::LoadGame;
    Act(action);
}

// The state is checked again because the screen may have changed between the timer's start and its
// firing.
void PlayWindow::ContinueRun()
{
    if (!Acting() || session_->Current().State != Waiting::Running)
        return;
    Guarded(this, [&] { session_->Continue(kSlice); });
    Show();
}

// Called by the pause timer and by keys; the state check makes a second call a no-op once the
// pause has already ended.
void PlayWindow::PauseElapsed()
{
    if (!Acting() || session_->Current().State != Waiting::Pause)
        return;
    Action action;
    action.Type = Action::Kind::PauseElapsed;
    Act(action);
}

// Does nothing while the tree is editing a node, or while the screen has no location row; the row
// indexes the quest's top-level nodes.
void PlayWindow::ShowLocationInEditor()
{
    if (!Acting() || tree_.Editing())
        return;
    const std::optional<std::size_t> row = session_->Current().LocationRow;
    Node* location = row ? document_.Quest().TopLevel(*row) : nullptr;
    if (location == nullptr)
        return;
    document_.Show(location);
    form_.raise();
    form_.activateWindow();
    tree_.setFocus();
}

// generation_ rises on every screen, so a menu still open in ChooseFrom acts on nothing once the
// screen behind it has changed. Focus is read before the buttons change: input waits focus the
// field; otherwise, when focus was on a button, nowhere, on the field or on a hidden widget, it
// goes to the first shown button, or to the text when no button is shown.
void PlayWindow::Show()
{
    ++generation_;
    QWidget* focused = focusWidget();
    const bool focusInButtons =
        focused != nullptr && std::find(buttonPool_.begin(), buttonPool_.end(), focused) != buttonPool_.end();
    const Screen& screen = session_->Current();
    ShowText(screen);
    ShowButtons(screen);
    ShowInventory(screen);
    ShowVariables(screen);
    ShowStatus(screen);
    // Choices are open both while waiting for one and during a pause, which a choice cuts short.
    const bool choosing = screen.State == Waiting::Choice || screen.State == Waiting::Pause;
    PlayInput->setVisible(screen.State == Waiting::Input);
    if (screen.State != Waiting::Input)
        RefuseInput(QString());
    PlayBack->setEnabled(!session_->Log().empty());
    PlayRestart->setEnabled(true);
    PlayLoadGame->setEnabled(choosing && screen.HasQuickSave);
    PlayShowLocation->setEnabled(screen.LocationRow.has_value());
    if (screen.State == Waiting::Running)
        continueTimer_.start();
    // QTimer takes an int: a negative pause becomes 0, and one above INT_MAX milliseconds is
    // capped there.
    if (screen.State == Waiting::Pause)
        pauseTimer_.start(static_cast<int>(std::clamp<long long>(screen.PauseMilliseconds, 0, INT_MAX)));

    // Given now, or when the window next becomes active.
    if (screen.State == Waiting::Input)
        PlayInput->setFocus();
    else if (focusInButtons || focused == nullptr || focused == PlayInput || !focused->isVisible())
        (buttonsShown_ > 0 ? static_cast<QWidget*>(buttonPool_.front()) : PlayText)->setFocus();
    // Sent after every screen, so anything watching the game can refresh from it.
    emit GameMoved();
}

// Clears the whole view and shows only the status. systemVariables_ is nulled because clearing the
// tree deleted that item; the next ShowVariables creates it again.
void PlayWindow::ShowNothing(const QString& status)
{
    ++generation_;
    continueTimer_.stop();
    pauseTimer_.stop();
    PlayText->clear();
    for (QPushButton* button : buttonPool_)
        button->hide();
    buttonsShown_ = 0;
    PlayInventory->clear();
    PlayInventoryMenu->hide();
    PlayVariables->clear();
    systemVariables_ = nullptr;
    PlayInput->hide();
    PlayInputRefused->hide();
    PlayBack->setEnabled(false);
    PlayRestart->setEnabled(false);
    PlayLoadGame->setEnabled(false);
    PlayShowLocation->setEnabled(false);
    PlayStatus->setText(status);
    PlayStatus->setToolTip(status);
    emit GameMoved();
}

// The whole document is rebuilt for each screen inside one edit block. Links are live only while
// the game can still act, and only for a valid index whose link has not been used; otherwise the
// run is plain styled text.
void PlayWindow::ShowText(const Screen& screen)
{
    QTextDocument* document = PlayText->document();
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // After quit the links are plain text, as used ones always are.
    const bool linksLive = screen.State != Waiting::Quit && screen.State != Waiting::Stopped;
    const QColor linkColor = palette().color(QPalette::Link);
    QPalette colors = palette();
    // The game's background colour, when it has one, is set on a copy of the window's palette; the
    // default keeps the plain base colour.
    if (screen.Background != play::TextRun::kDefaultColor)
        colors.setColor(QPalette::Base, QColor(static_cast<QRgb>(screen.Background)));
    PlayText->setPalette(colors);
    // Refilled on every screen; ShowStatus reads it, so Show must call ShowText before ShowStatus.
    missingPictures_.clear();
    for (const play::TextRun& run : screen.Text) {
        if (!run.Image.empty()) {
            InsertPicture(cursor, run, missingPictures_);
            continue;
        }
        QTextCharFormat format;
        if (run.Bold)
            format.setFontWeight(QFont::Bold);
        format.setFontItalic(run.Italic);
        format.setFontUnderline(run.Underline);
        format.setFontStrikeOut(run.Strike);
        const bool colored = run.Color != play::TextRun::kDefaultColor;
        if (colored)
            format.setForeground(QColor(static_cast<QRgb>(run.Color)));
        // The index is checked against Links before use, so a run pointing past the list is drawn
        // as plain text.
        const bool link = linksLive && run.Link >= 0 && static_cast<std::size_t>(run.Link) < screen.Links.size() &&
                          !screen.Links[static_cast<std::size_t>(run.Link)].Used;
        if (link) {
            format.setAnchor(true);
            format.setAnchorHref(QStringLiteral("%1:%2").arg(kLinkScheme).arg(run.Link));
            format.setFontUnderline(true);
            if (!colored)
                format.setForeground(linkColor);
        }
        cursor.insertText(FromUtf8(run.Text), format);
    }
    cursor.endEditBlock();
    // Moves to the end so the newest text is in view after each step.
    PlayText->moveCursor(QTextCursor::End);
    PlayText->verticalScrollBar()->setValue(PlayText->verticalScrollBar()->maximum());
}

// Returns an empty string for an empty name, a folder that no longer exists, or no readable
// picture. A name without a suffix is tried first as given, then with .png, .jpg and .gif in that
// order; the first readable candidate wins.
QString PlayWindow::PictureFile(const QString& named) const
{
    // Quests written on Windows name their pictures with backslashes and in any case of letters.
    QString path = named;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The canonical path is empty when the folder does not exist, which ends the search before any
    // file is touched.
    const QString root = QFileInfo(folder_).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return {};
    QStringList candidates{path};
    if (QFileInfo(path).suffix().isEmpty())
        for (const char* extension : {".png", ".jpg", ".gif"})
            candidates << path + QLatin1String(extension);
    for (const QString& candidate : candidates) {
        QFileInfo info(QDir(folder_).filePath(candidate));
        if (!info.exists()) {
            // With no exact file, the directory is listed for the name with no CaseSensitive
            // filter, so a different case of letters can match; zero or several matches skip the
            // candidate.
            const QStringList same = info.dir().entryList({info.fileName()}, QDir::Files);
            if (same.size() != 1)
                continue;
            info.setFile(info.dir().filePath(same.front()));
        }
        // Only the quest's own folder is read: a path that leaves it, also through a link, is as missing.
        const QString real = info.canonicalFilePath();
        // Comparing canonical paths against the root plus a slash keeps out both "../" paths and
        // links pointing outside, as well as a sibling folder whose name merely starts the same
        // way.
        if (!info.isFile() || !real.startsWith(root + QLatin1Char('/')))
            continue;
        if (QImageReader(real).canRead())
            return real;
    }
    return {};
}

// Pictures wider than the text are scaled down to it, keeping their proportions: with a viewport
// 400 wide and a document margin of 4, the width is 400 - 8 - 4 = 388, and a 776×300 picture
// becomes 388×150. The width never falls below 16 and the height never below 1.
void PlayWindow::InsertPicture(QTextCursor& cursor, const play::TextRun& run, QStringList& missing)
{
    const QString named = FromQuestText(run.Image);
    const QString file = PictureFile(named);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaled down to the text's width, never up.
    const int width =
        std::max(16, PlayText->viewport()->width() - 2 * static_cast<int>(PlayText->document()->documentMargin()) - 4);
    if (size.isValid() && size.width() > width)
        reader.setScaledSize(QSize(width, std::max(1, size.height() * width / size.width())));
    // An empty file name is not read at all; it and an unreadable file both land in the missing
    // list that ShowStatus reports.
    const QImage image = file.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        missing << named;
        return;
    }
    // The resource name takes the cursor position, which differs for each picture inserted into
    // this document.
    const QUrl name(QStringLiteral("picture:%1").arg(cursor.position()));
    PlayText->document()->addResource(QTextDocument::ImageResource, name, image);
    const QString caption = FromUtf8(run.ImageCaption);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setToolTip(caption);
    format.setProperty(QTextFormat::ImageAltText, caption);
    format.setProperty(QTextFormat::ImageTitle, caption);
    // A picture stands on a line of its own.
    if (!cursor.atBlockStart())
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertImage(format);
}

// The pool only grows; surplus buttons are hidden, not deleted. Each button's lambda captures its
// slot, so slot i always presses Buttons[i] of whatever screen is current. During a Running or
// Stopped state the buttons are shown but disabled.
void PlayWindow::ShowButtons(const Screen& screen)
{
    // Buttons wait hidden while the game wants a key or a line, and are gone after quit.
    const bool shown = screen.State == Waiting::Choice || screen.State == Waiting::Pause ||
                       screen.State == Waiting::Running || screen.State == Waiting::Stopped;
    const bool pressable = screen.State == Waiting::Choice || screen.State == Waiting::Pause;
    const std::size_t count = shown ? screen.Buttons.size() : 0;
    while (buttonPool_.size() < count) {
        const std::size_t index = buttonPool_.size();
        auto* button = new QPushButton(PlayButtons);
        button->setAutoDefault(true);
        // A long title is cut at the window's edge rather than widening the window.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttonsLayout_->insertWidget(static_cast<int>(index), button);
        connect(button, &QPushButton::clicked, this, [this, index] { PressButton(index); });
        buttonPool_.push_back(button);
    }
    for (std::size_t i = 0; i < buttonPool_.size(); ++i) {
        QPushButton* button = buttonPool_[i];
        if (i >= count) {
            button->hide();
            continue;
        }
        const play::Button& offered = screen.Buttons[i];
        const QString title = FromUtf8(offered.Title);
        QString text = title;
        // Ampersands are doubled so they appear literally instead of turning into a mnemonic.
        button->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setAccessibleName(
            title.isEmpty() ? QStringLiteral("Кнопка без надписи, ведёт на «%1»").arg(FromQuestText(offered.Target))
                            : title);
        // Only the first nine buttons name a digit key, matching the 1 to 9 range that HandleKey
        // reads.
        button->setToolTip(i < 9 ? QStringLiteral("%1 (клавиша %2)").arg(title).arg(i + 1) : title);
        button->setEnabled(pressable);
        button->show();
    }
    buttonsShown_ = count;
}

// The current row is restored by number, not by item. Each entry stores its index in the screen's
// inventory; the empty-list placeholder stores none and cannot be selected, so OfferItemActions
// ignores it.
void PlayWindow::ShowInventory(const Screen& screen)
{
    const int row = PlayInventory->currentRow();
    PlayInventory->clear();
    if (screen.Inventory.empty()) {
        auto* empty = new QListWidgetItem(QStringLiteral("(пусто)"), PlayInventory);
        empty->setFlags(Qt::NoItemFlags);
    }
    for (std::size_t i = 0; i < screen.Inventory.size(); ++i) {
        const play::InventoryItem& item = screen.Inventory[i];
        auto* entry = new QListWidgetItem(FromUtf8(item.Shown), PlayInventory);
        entry->setData(Qt::UserRole, static_cast<qulonglong>(i));
        if (!item.Actions.empty())
            entry->setToolTip(QStringLiteral("Действия: Enter, двойной щелчок или меню"));
    }
    if (row >= 0 && row < PlayInventory->count())
        PlayInventory->setCurrentRow(row);
    PlayInventoryMenu->setVisible(!screen.InventoryMenu.empty());
    // Inventory actions, like buttons, can be chosen only during a choice or a pause.
    PlayInventoryMenu->setEnabled(screen.State == Waiting::Choice || screen.State == Waiting::Pause);
}

// fillingVariables_ is raised for the whole refill, so the itemChanged signals it causes never
// reach SetVariableFromList as edits.
void PlayWindow::ShowVariables(const Screen& screen)
{
    fillingVariables_ = true;
    std::vector<const std::pair<std::string, play::Value>*> own;
    std::vector<const std::pair<std::string, play::Value>*> system;
    for (const auto& variable : screen.Variables)
        (IsSystemVariable(variable.first) ? system : own).push_back(&variable);
    if (systemVariables_ == nullptr) {
        systemVariables_ = new QTreeWidgetItem(PlayVariables, {QStringLiteral("Системные")});
        systemVariables_->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        systemVariables_->setExpanded(false);
    }
    // Rows are kept where they are, so that the row the author is on stays under the cursor.
    const auto fill = [](const std::vector<const std::pair<std::string, play::Value>*>& variables,
                         const std::function<QTreeWidgetItem*(int)>& at, const std::function<QTreeWidgetItem*()>& add,
                         const std::function<void(int)>& removeFrom) {
        const int count = static_cast<int>(variables.size());
        removeFrom(count);
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* item = at(i);
            if (item == nullptr) {
                item = add();
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            const auto& [name, value] = *variables[static_cast<std::size_t>(i)];
            const QString shownName = FromQuestText(name);
            const QString shownValue = ValueText(value);
            if (item->text(0) != shownName)
                item->setText(0, shownName);
            if (item->text(1) != shownValue)
                item->setText(1, shownValue);
        }
    };
    QTreeWidgetItem* group = systemVariables_;
    // Own rows are exactly the rows above the group row, so the group's index is also the number
    // of own rows.
    const auto ownAt = [this](int i) {
        return i < PlayVariables->indexOfTopLevelItem(systemVariables_) ? PlayVariables->topLevelItem(i) : nullptr;
    };
    const auto ownAdd = [this] {
        auto* item = new QTreeWidgetItem;
        PlayVariables->insertTopLevelItem(PlayVariables->indexOfTopLevelItem(systemVariables_), item);
        return item;
    };
    // Deletes the row just above the group until the group's index falls to count: with 5 own rows
    // and count 3, rows 4 and 3 go.
    const auto ownRemove = [this](int count) {
        while (PlayVariables->indexOfTopLevelItem(systemVariables_) > count)
            delete PlayVariables->takeTopLevelItem(PlayVariables->indexOfTopLevelItem(systemVariables_) - 1);
    };
    fill(own, ownAt, ownAdd, ownRemove);
    fill(
        system, [group](int i) { return group->child(i); }, [group] { return new QTreeWidgetItem(group); },
        [group](int count) {
            while (group->childCount() > count)
                delete group->takeChild(group->childCount() - 1);
        });
    // The group row's value column shows how many system variables there are.
    systemVariables_->setText(1, QStringLiteral("%1").arg(system.size()));
    fillingVariables_ = false;
}

// Only value edits count; a rename in the name column is ignored. An unencodable name or value, or
// a game that cannot act, is refused, and the list is refilled from the game so the row shows its
// real value again.
void PlayWindow::SetVariableFromList(QTreeWidgetItem* item, int column)
{
    if (fillingVariables_ || column != 1 || item == systemVariables_)
        return;
    const std::optional<std::string> name = ToQuestText(item->text(0));
    const std::optional<std::string> value = ToQuestText(item->text(1));
    if (!Acting() || !name || !value) {
        // Nothing taken: the row shows the game's value again.
        if (session_ != nullptr)
            ShowVariables(session_->Current());
        if (!value)
            PlayStatus->setText(RefusedTextMessage(item->text(1)));
        return;
    }
    Action action;
    action.Type = Action::Kind::SetVariable;
    action.Text = *name;
    action.Target = *value;
    // Acting while the list's editor closes: the list is filled again once the edit is over.
    QTimer::singleShot(0, this, [this, action] { Act(action); });
}

// An empty message clears the refusal everywhere; a non-empty one also replaces the status line
// and raises accessibility events so a screen reader announces it.
void PlayWindow::RefuseInput(const QString& message)
{
    // Said whole where the author looks: under the field, on the field, and to a screen reader.
    PlayInputRefused->setText(message);
    PlayInputRefused->setVisible(!message.isEmpty());
    PlayInput->setToolTip(message);
    PlayInput->setAccessibleDescription(message.isEmpty() ? QStringLiteral("Введите строку и нажмите Enter") : message);
    if (!message.isEmpty()) {
        PlayStatus->setText(message);
        PlayStatus->setToolTip(message);
        QAccessibleEvent alert(PlayInput, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&alert);
        QAccessibleEvent shown(PlayInputRefused, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

// The parts are joined with ". " into one line: a missing-labels notice first, then missing
// pictures, sounds, end of text, and last the waiting state. Label and picture names are
// deduplicated; sound names are listed as given.
void PlayWindow::ShowStatus(const Screen& screen)
{
    QStringList parts;
    if (!gone_.isEmpty())
        parts << gone_;
    if (!screen.MissingLabels.empty()) {
        QStringList labels;
        for (const std::string& label : screen.MissingLabels)
            labels << QStringLiteral("«%1»").arg(FromQuestText(label));
        labels.removeDuplicates();
        parts << QStringLiteral("Нет метки %1").arg(labels.join(QStringLiteral(", ")));
    }
    if (!missingPictures_.isEmpty()) {
        QStringList named;
        for (const QString& picture : missingPictures_)
            named << QStringLiteral("«%1»").arg(picture);
        named.removeDuplicates();
        parts << QStringLiteral("Нет картинки %1").arg(named.join(QStringLiteral(", ")));
    }
    if (!screen.Sounds.empty()) {
        QStringList named;
        for (const std::string& sound : screen.Sounds)
            named << QStringLiteral("«%1»").arg(FromQuestText(sound));
        parts << QStringLiteral("Звук %1 не играется").arg(named.join(QStringLiteral(", ")));
    }
    if (screen.EndOfText)
        parts << QStringLiteral("Строки квеста кончились");
    // The statement limit shown in a Stopped message is the one this session was created with.
    parts << WaitingText(screen, session_->Options().StatementLimit);
    PlayStatus->setText(parts.join(QStringLiteral(". ")));
    PlayStatus->setToolTip(PlayStatus->text());
}

// Returns the first buttonsShown_ pool entries, the ones the current screen shows.
std::vector<QPushButton*> PlayWindow::ShownButtons() const
{
    return {buttonPool_.begin(), buttonPool_.begin() + static_cast<std::ptrdiff_t>(buttonsShown_)};
}

// Text and Target carry the button's raw title and target, so a logged press can still be
// described after the quest changes.
void PlayWindow::PressButton(std::size_t index)
{
    if (!Acting() || index >= session_->Current().Buttons.size())
        return;
    const play::Button& button = session_->Current().Buttons[index];
    Action action;
    action.Type = Action::Kind::Button;
    action.Index = index;
    action.Text = button.RawTitle;
    action.Target = button.Target;
    Act(action);
}

// For "link:3" the URL path is "3". A path that is not a number, or an index past the screen's
// links, does nothing. A link with a menu opens that menu at the text cursor instead of acting
// directly.
void PlayWindow::FollowLink(const QUrl& url)
{
    if (!Acting() || url.scheme() != kLinkScheme)
        return;
    bool number = false;
    const std::size_t index = url.path().toULongLong(&number);
    const Screen& screen = session_->Current();
    if (!number || index >= screen.Links.size())
        return;
    const play::Link& link = screen.Links[index];
    if (link.Menu.empty()) {
        Action action;
        action.Type = Action::Kind::Link;
        action.Index = index;
        Act(action);
        return;
    }
    QMenu menu(this);
    std::vector<Action> actions;
    for (std::size_t i = 0; i < link.Menu.size(); ++i) {
        menu.addAction(FromUtf8(link.Menu[i].Caption))->setData(static_cast<qulonglong>(i));
        Action action;
        action.Type = Action::Kind::MenuEntry;
        action.Index = index;
        action.Index2 = i;
        actions.push_back(action);
    }
    const QRect cursor = PlayText->cursorRect();
    ChooseFrom(menu, PlayText->viewport()->mapToGlobal(cursor.bottomLeft()), actions);
}

// An item with no actions does nothing. menuAlways forces a menu even for a single action;
// keyboard menu keys and right-clicks pass true.
void PlayWindow::OfferItemActions(QListWidgetItem* item, QPoint at, bool menuAlways)
{
    if (!Acting() || item == nullptr || !item->data(Qt::UserRole).isValid())
        return;
    const std::size_t index = item->data(Qt::UserRole).toULongLong();
    const Screen& screen = session_->Current();
    if (index >= screen.Inventory.size())
        return;
    const play::InventoryItem& shown = screen.Inventory[index];
    std::vector<Action> actions;
    QMenu menu(this);
    for (std::size_t i = 0; i < shown.Actions.size(); ++i) {
        menu.addAction(FromUtf8(shown.Actions[i].Name))->setData(static_cast<qulonglong>(i));
        Action action;
        action.Type = Action::Kind::UseItem;
        action.Index = index;
        // Text holds the item's name and Target the action's label, as DescribeAction reads them.
        action.Text = shown.Name;
        action.Target = shown.Actions[i].Label;
        actions.push_back(action);
    }
    if (actions.empty())
        return;
    // An item whose one action is the item itself is used at once by Enter or a double-click.
    if (actions.size() == 1 && !menuAlways) {
        Act(actions.front());
        return;
    }
    ChooseFrom(menu, at, actions);
}

// Opens the menu under the current item, always as a menu, even for an item with one action.
void PlayWindow::OfferCurrentItemActions()
{
    QListWidgetItem* item = PlayInventory->currentItem();
    if (item != nullptr)
        OfferItemActions(item, PlayInventory->viewport()->mapToGlobal(PlayInventory->visualItemRect(item).bottomLeft()),
                         true);
}

// Each entry's Index is its position in the inventory menu, and Target is its label.
void PlayWindow::OfferInventoryMenu()
{
    if (!Acting())
        return;
    const Screen& screen = session_->Current();
    QMenu menu(this);
    std::vector<Action> actions;
    for (std::size_t i = 0; i < screen.InventoryMenu.size(); ++i) {
        menu.addAction(FromUtf8(screen.InventoryMenu[i].Name))->setData(static_cast<qulonglong>(i));
        Action action;
        action.Type = Action::Kind::UseInventory;
        action.Index = i;
        action.Target = screen.InventoryMenu[i].Label;
        actions.push_back(action);
    }
    if (!actions.empty())
        ChooseFrom(menu, PlayInventoryMenu->mapToGlobal(QPoint(0, PlayInventoryMenu->height())), actions);
}

// menu.exec runs a nested event loop in which timers can fire and change the screen; a changed
// generation_ then discards the choice. Each menu entry's data indexes actions.
void PlayWindow::ChooseFrom(QMenu& menu, QPoint at, const std::vector<Action>& actions)
{
    const std::uint64_t generation = generation_;
    QAction* chosen = menu.exec(at);
    if (chosen == nullptr || generation != generation_)
        return;
    const std::size_t index = chosen->data().toULongLong();
    if (index < actions.size())
        Act(actions[index]);
}

// The filter sees events of every object in the application. Key presses are handled only when
// they come from this window's widgets. A context menu on the inventory is always consumed, but
// only a mouse request opens a menu here.
bool PlayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this)
            return HandleKey(watched, static_cast<QKeyEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::ContextMenu && (watched == PlayInventory || watched == PlayInventory->viewport())) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // The menu key and Shift+F10 come as keys too, and are answered there on every platform.
        if (request->reason() != QContextMenuEvent::Keyboard)
            if (QListWidgetItem* item =
                    PlayInventory->itemAt(PlayInventory->viewport()->mapFromGlobal(request->globalPos())))
                OfferItemActions(item, request->globalPos(), true);
        return true;
    }
    // A left-click released on the text answers a wait for any key, with key code 0.
    if (watched == PlayText->viewport() && event->type() == QEvent::MouseButtonRelease && Acting() &&
        session_->Current().State == Waiting::AnyKey && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Action action;
        action.Type = Action::Kind::AnyKey;
        action.KeyCode = 0;
        Act(action);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returning true consumes the key. Line edits, including the variable value editor, and keys held
// with Ctrl, Alt or Meta are left to their widgets.
bool PlayWindow::HandleKey(QObject* watched, QKeyEvent* event)
{
    const int key = event->key();
    // The editor of a variable's value keeps its keys.
    if (session_ == nullptr || IsModifierKey(key) || watched == PlayInput ||
        qobject_cast<QLineEdit*>(watched) != nullptr ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return false;
    if (watched == PlayInventory &&
        (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier))) {
        OfferCurrentItemActions();
        return true;
    }
    // Held keys never repeat a step: a repeated Backspace or a repeated key during a wait for any
    // key is swallowed without acting.
    if (event->isAutoRepeat())
        return key == Qt::Key_Backspace || (Acting() && session_->Current().State == Waiting::AnyKey);
    // Backspace steps back from any focus other than a line edit; Back itself checks that the game
    // can act.
    if (key == Qt::Key_Backspace) {
        Back();
        return true;
    }
    if (!Acting())
        return false;
    const Waiting state = session_->Current().State;
    if (state == Waiting::AnyKey) {
        Action action;
        action.Type = Action::Kind::AnyKey;
        action.KeyCode = AnyKeyCode(*event);
        Act(action);
        return true;
    }
    if (state != Waiting::Choice && state != Waiting::Pause)
        return false;
    // Keys 1 to 9 press buttons 0 to 8: Key_3 presses index 2. A digit with no button shown is
    // still consumed.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        const auto index = static_cast<std::size_t>(key - Qt::Key_1);
        if (index < buttonsShown_)
            PressButton(index);
        return true;
    }
    // During a pause any key that is not a control key ends it at once.
    if (state == Waiting::Pause && !IsControlKey(key)) {
        PauseElapsed();
        return true;
    }
    return false;
}

// Dropping the session here means a hidden window holds no game, and every handler that checks
// Acting does nothing until the next Play.
void PlayWindow::closeEvent(QCloseEvent* event)
{
    // A closed window ends its game; F5 starts the next one.
    continueTimer_.stop();
    pauseTimer_.stop();
    rebuildTimer_.stop();
    session_.reset();
    started_ = false;
    // The next game opens where the author last had this one, which the settings keep.
    placed_ = false;
    QWidget::closeEvent(event);
    emit GameMoved();
}

// Moves made while the window is visible and placed are remembered.
void PlayWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    RememberPlace();
}

void PlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RememberPlace();
}

// Placing happens before the window is shown, so the first geometry set by PlaceBesideEditor is
// not stored.
void PlayWindow::RememberPlace()
{
    // Only where the author put it: the window's own placing happens before it is shown.
    if (placed_ && isVisible())
        Remember(QStringLiteral("%1/geometry").arg(QLatin1String(kSettingsGroup)), geometry());
}

// A remembered geometry that overlaps the screen wins, clipped to it. Otherwise, for example, with
// a screen 1920 wide starting at 0, an editor frame from 200 to 1399 and no frame width: right =
// 1920 - 1404 = 516 and left = 196, so the window goes to the right, 460 wide at x = 1404.
void PlayWindow::PlaceBesideEditor()
{
    const QRect screen = form_.screen()->availableGeometry();
    const QRect remembered = Setting(QStringLiteral("%1/geometry").arg(QLatin1String(kSettingsGroup))).toRect();
    if (remembered.isValid() && screen.intersects(remembered)) {
        setGeometry(remembered.intersected(screen));
        return;
    }
    const QRect editor = form_.frameGeometry();
    // The frame the window manager adds is not known before the first show; the editor's is alike.
    const int frame = editor.width() - form_.width();
    const int frameHeight = editor.height() - form_.height();
    // At least 400 tall and as tall as the editor, but no taller than the screen minus the frame:
    // an editor 300 tall gives 400.
    const int height = std::min(std::max(form_.height(), 400), screen.height() - frameHeight);
    const int right = screen.right() + 1 - (editor.right() + 1 + kGap) - frame;
    const int left = editor.left() - kGap - screen.left() - frame;
    // Beside the editor on the side with room, as narrow as it must be to fit there; where neither side
    // has room for its controls, at the screen's right edge over the editor.
    const int least = std::max(kMinimumWidth, minimumSizeHint().width());
    int width = kWidth;
    int x = 0;
    if (right >= least && (right >= kWidth || right >= left)) {
        width = std::min(kWidth, right);
        x = editor.right() + 1 + kGap;
    } else if (left >= least) {
        width = std::min(kWidth, left);
        x = editor.left() - kGap - width - frame;
    } else if (const int beside = screen.width() - editor.width() - kGap - frame; beside >= least) {
        // Neither side has room but the screen has: the editor steps to the screen's left edge, so
        // the author keeps both in view.
        form_.move(screen.left(), editor.top());
        width = std::min(kWidth, beside);
        x = screen.left() + editor.width() + kGap;
    } else {
        width = std::min(kWidth, screen.width() - frame);
        x = screen.right() + 1 - width - frame;
    }
    resize(width, height);
    // The final position is kept inside the screen's left and top edges, even when x came out past
    // them.
    move(std::max(x, screen.left()), std::max(editor.top(), screen.top()));
}

} // namespace talewright
