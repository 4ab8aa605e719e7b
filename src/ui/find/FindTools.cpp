// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/FindTools.h"

#include "model/References.h"
#include "urq/LabelReferences.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/find/FindWindow.h"
#include "ui/find/Navigator.h"
#include "ui/find/ReferencesWindow.h"
#include "ui/find/RenameDialog.h"
#include "ui/mainwindow/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QShortcut>
#include <QTimerEvent>

namespace talewright {

FindTools::FindTools(TForm1* form)
    : QObject(form), form_(form), navigator_(new Navigator(form)), find_(new FindWindow(form, navigator_)),
      references_(new ReferencesWindow(form, navigator_))
{
    setObjectName(QStringLiteral("FindTools"));
    AddKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { find_->Open(); });
    AddKey(QKeySequence(Qt::Key_F3), [this] { find_->FindNext(); });
    AddKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { find_->FindPrevious(); });
    AddKey(QKeySequence(Qt::Key_F12), [this] { navigator_->Follow(); });
    AddKey(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { navigator_->Back(); });
    AddKey(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { navigator_->Forward(); });
    AddKey(QKeySequence(Qt::SHIFT | Qt::Key_F12), [this] { ShowReferences(); });
    AddKey(QKeySequence(Qt::SHIFT | Qt::Key_F2), [this] { RenameEverywhere(); });
    // A Load leaves the whole quest to summarise; a rename everywhere, the locations it touched to read again.
    const auto summarise = [this] { summarising_.start(0, this); };
    summarise();
    connect(form_->TreeModel(), &QAbstractItemModel::modelReset, this, summarise);
    connect(form_->TreeModel(), &QAbstractItemModel::dataChanged, this, summarise);
}

void FindTools::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != summarising_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A quarter of a frame at most, so that typing and clicks go on as before.
    constexpr qint64 kSliceMilliseconds = 4;
    constexpr std::size_t kLocationsAtATime = 256;
    QElapsedTimer clock;
    clock.start();
    do {
        if (form_->Quest().SummariseMore(kLocationsAtATime)) {
            summarising_.stop();
            return;
        }
    } while (clock.elapsed() < kSliceMilliseconds);
}

template <typename Slot> void FindTools::AddKey(const QKeySequence& key, Slot slot)
{
    auto* shortcut = new QShortcut(key, form_);
    connect(shortcut, &QShortcut::activated, this, [this, slot] {
        if (!form_->TV->Editing())
            Guarded(form_, slot);
    });
}

void FindTools::ShowReferences()
{
    const Node* node = navigator_->ActiveNode();
    if (node != nullptr && node->Parent() == nullptr)
        references_->ShowFor(node);
}

void FindTools::RenameEverywhere()
{
    Node* location = navigator_->ActiveNode();
    if (location == nullptr || location->Parent() != nullptr)
        return;
    Quest& quest = form_->Quest();
    // Another location with the label, as a player tells labels apart, would take over what leads here.
    const auto taken = [&quest, location](const std::string& label) {
        for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
            const Node* other = quest.TopLevel(row);
            if (other != location && (other->Text() == label || LabelsMatch(other->Text(), label)))
                return true;
        }
        return false;
    };
    std::string chosen;
    RenameDialog dialog(form_, FromQuestText(location->Text()), [&](const std::string& label) {
        if (taken(label)) {
            QMessageBox::critical(&dialog, QStringLiteral("Неверное имя метки"),
                                  QStringLiteral("Локация с меткой \"%1\" уже существует!").arg(FromQuestText(label)),
                                  QMessageBox::Ok);
            return false;
        }
        chosen = label;
        return true;
    });
    if (dialog.exec() != QDialog::Accepted || chosen == location->Text())
        return;
    form_->History()->SetNodes(talewright::RenameEverywhere(quest, *location, chosen));
    form_->History()->CloseStep();
    form_->UpdatePreview();
}

FindTools* InstallFindTools(TForm1* form)
{
    return new FindTools(form);
}

} // namespace talewright
