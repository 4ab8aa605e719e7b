// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LocationLabels.h"
#include "model/QuestObserver.h"

#include <QAbstractItemModel>
#include <QPersistentModelIndex>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

class QuestDocument;

class Node;
class Quest;

// Shows the quest's tree as it is, node for node, without copying it: an index points at its Node.
class QuestTreeModel : public QAbstractItemModel, private QuestObserver {
    Q_OBJECT

public:
    // Listens to the document's quest; an accepted in-place edit becomes one step of its history.
    QuestTreeModel(QuestDocument& document, QObject* parent);
    ~QuestTreeModel() override;

    // Whether a location is shown open: a collapsed one speaks for its buttons' marks.
    void SetExpandedQuery(std::function<bool(const QModelIndex&)> expanded) { expanded_ = std::move(expanded); }

    // True for a node whose target, or one of whose code lines' or commands' targets, no location has.
    static constexpr int BrokenTargetRole = Qt::UserRole + 1;
    // For a location, how many of its buttons carry that mark: shown on the location while it is collapsed.
    static constexpr int BrokenButtonsRole = Qt::UserRole + 2;
    // True for a location whose label a location above already has as a player reads labels (its own, or a
    // label line of its code): a warning.
    static constexpr int UnreachableRole = Qt::UserRole + 3;
    // True for the current node, the one the commands act on: drawn so that it stands out from the selection.
    static constexpr int CurrentRole = Qt::UserRole + 4;

    QModelIndex IndexOf(const Node* node) const;
    static Node* NodeOf(const QModelIndex& index);

    // Whether some location's label, or a label line of some location's code, matches the target, as
    // players match labels.
    bool LabelExists(std::string_view target) const;
    // Whether a target of the node, its own or one of its code lines' or commands', matches no location's label.
    bool HasBrokenTarget(const Node* node) const;
    // Every such target of the node, each once, in the order they appear.
    std::vector<std::string> BrokenTargets(const Node* node) const;
    int BrokenButtonCount(const Node* location) const;
    bool IsUnreachable(const Node* location) const;
    // The words of a mark for a target no location has.
    static QString MissingLabelText(std::string_view target);
    // The location a target leads to as a player goes there, by the label first found in the exported order
    // (a location's label, then the label lines of its code); nullptr when none has it.
    const Node* TargetLocation(std::string_view target) const;
    // Whether the node's mark may depend on one of the labels: one of its targets, or its buttons', matches
    // one, or it is a location whose own label does.
    static bool LeadsToAny(const Node* node, const std::vector<std::string>& labels);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // An in-place edit held a character that the quest's code page cannot hold, or a "|".
    void TextRefused(const QString& message);
    // A location's new text made these labels come or go, or changed which location holds them first:
    // the nodes that lead to one of them, and the locations that have one, may have gained or lost
    // their mark. (Rows that come or go repaint the whole tree anyway.)
    void LabelsCameOrWent(const std::vector<std::string>& labels);

private:
    void BeforeInsert(const Node* parent, std::size_t row) override;
    void AfterInsert() override;
    void BeforeRemove(const Node* parent, std::size_t row) override;
    void AfterRemove() override;
    void BeforeReset() override;
    void AfterReset() override;
    void BeforeNodeChange(const Node* node) override;
    void NodeChanged(const Node* node) override;
    void BeforeManyChanges() override;
    void AfterManyChanges() override;
    void CollectButtonFlags();
    void CountLabel(const Node* location, int change);
    void AnnounceLabelChanges();

    // What the model works out from a whole quest.
    struct Overview {
        // Whether each top-level node has buttons, by row. The tree view asks this of every
        // top-level row on each layout; kept side by side here, the answers do not send it to
        // every location in memory.
        std::vector<bool> hasButtons;
        // The locations by label, in the form labels are matched in. Marks are decided from it
        // when a row is drawn, so nothing is kept per button and a change costs one lookup.
        LocationLabels labels;
    };
    // The overviews of the last quests swapped away, by content: undoing a New or a Load brings
    // one back and takes its overview along, instead of working it out again.
    struct KeptOverview {
        std::uint64_t content = 0;
        Overview overview;
    };
    static constexpr std::size_t kKeptOverviews = 3;

    // Tells the view that the row marked current and the row now current are to be drawn again.
    void MarkCurrent();

    QuestDocument& document_;
    Quest& quest_;
    QPersistentModelIndex markedCurrent_;
    std::function<bool(const QModelIndex&)> expanded_;
    Overview overview_;
    std::vector<KeptOverview> kept_;
    // The table of the last overview let go, whose memory the next one reuses.
    LocationLabels spareLabels_;
    std::vector<std::string> labelsChanged_;
    // The label lines of a location's code before it changes.
    std::vector<std::string> codeLabelsBefore_;
    // The change announced by BeforeInsert or BeforeRemove, for AfterInsert or AfterRemove.
    const Node* changedParent_ = nullptr;
    std::size_t changedRow_ = 0;
    // Within many changes made as one, drawn together at their end.
    bool manyChanges_ = false;
};

} // namespace talewright
