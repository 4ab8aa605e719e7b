// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tree/QuestTreeModel.h"

#include "model/Quest.h"
#include "script/Text.h"
#include "ui/CodePage.h"
#include "ui/document/QuestDocument.h"
#include "ui/document/QuestHistory.h"
#include "urq/CodeLabels.h"
#include "urq/LabelReferences.h"

#include <algorithm>

namespace talewright {

// The button flags and label index are built before the model registers as an observer, so the
// first change the document reports finds them matching the quest.
QuestTreeModel::QuestTreeModel(QuestDocument& document, QObject* parent)
    : QAbstractItemModel(parent), document_(document), quest_(document.Quest())
{
    CollectButtonFlags();
    overview_.labels.Rebuild(quest_);
    document_.AddObserver(this);
    connect(&document_, &QuestDocument::CurrentChanged, this, &QuestTreeModel::MarkCurrent);
}

// Unmarks the row marked last time and marks the document's current node, refreshing only the
// current-node role and the description, the two roles that depend on which node is current.
void QuestTreeModel::MarkCurrent()
{
    const QList<int> roles = {CurrentRole, Qt::AccessibleDescriptionRole};
    if (markedCurrent_.isValid())
        emit dataChanged(markedCurrent_, markedCurrent_, roles);
    const QModelIndex current = IndexOf(document_.CurrentNode());
    markedCurrent_ = current;
    if (current.isValid())
        emit dataChanged(current, current, roles);
}

QuestTreeModel::~QuestTreeModel()
{
    document_.RemoveObserver(this);
}

// Each index carries its Node as the internal pointer, set by IndexOf and index; an invalid index
// stands for the invisible root and gives nullptr.
Node* QuestTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex QuestTreeModel::IndexOf(const Node* node) const
{
    if (node == nullptr)
        return {};
    // The row comes from the node itself, so the index is right only while Row() matches the
    // node's place among its siblings.
    return createIndex(static_cast<int>(node->Row()), 0, const_cast<Node*>(node));
}

// Only column 0 exists; with no parent node the row is looked up in the quest's top-level list,
// and a null result gives an invalid index.
QModelIndex QuestTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    const Node* parentNode = NodeOf(parent);
    Node* node = parentNode != nullptr ? parentNode->Child(static_cast<std::size_t>(row))
                                       : quest_.TopLevel(static_cast<std::size_t>(row));
    return node != nullptr ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex QuestTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeOf(child);
    // A top-level node's Parent() is null, so IndexOf returns the invalid root index.
    return node != nullptr ? IndexOf(node->Parent()) : QModelIndex();
}

int QuestTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* node = NodeOf(parent);
    return static_cast<int>(node != nullptr ? node->ChildCount() : quest_.TopLevelCount());
}

bool QuestTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return quest_.TopLevelCount() > 0;
    if (parent.column() > 0)
        return false;
    // A top-level node is recognised by the list of top-level nodes, without reading the node itself.
    const auto row = static_cast<std::size_t>(parent.row());
    // The node at that top-level row must be this index's node: a button at row 2 of some location
    // also has row 2, but TopLevel(2) is another node, so it falls through to counting children.
    if (row < overview_.hasButtons.size() && quest_.TopLevel(row) == NodeOf(parent))
        return overview_.hasButtons[row];
    return rowCount(parent) > 0;
}

int QuestTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant QuestTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeOf(index);
    if (node == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Display and edit share the node's text, converted from the quest's encoding.
        return FromQuestText(node->Text());
    case BrokenTargetRole:
        return HasBrokenTarget(node);
    case BrokenButtonsRole:
        return BrokenButtonCount(node);
    case UnreachableRole:
        return IsUnreachable(node);
    case CurrentRole:
        return node == document_.CurrentNode();
    case Qt::AccessibleDescriptionRole: {
        QStringList reasons;
        if (node == document_.CurrentNode())
            reasons << QStringLiteral("текущий");
        for (const std::string& target : BrokenTargets(node))
            reasons << MissingLabelText(target);
        // With no expanded_ callback a node counts as collapsed; an expanded location leaves its
        // buttons to describe themselves. A collapsed location with two buttons leading nowhere
        // adds "Кнопок, ведущих в никуда: 2".
        const bool collapsed = expanded_ ? !expanded_(index) : true;
        if (const int buttons = collapsed ? BrokenButtonCount(node) : 0; buttons > 0)
            reasons << QStringLiteral("Кнопок, ведущих в никуда: %1").arg(buttons);
        if (IsUnreachable(node))
            reasons << QStringLiteral("Метка уже есть у локации выше: сюда не попасть");
        // No reasons gives a null variant, so the node has no description at all.
        return reasons.isEmpty() ? QVariant() : QVariant(reasons.join(QStringLiteral("; ")));
    }
    default:
        return {};
    }
}

bool QuestTreeModel::LabelExists(std::string_view target) const
{
    return overview_.labels.Has(target);
}

bool QuestTreeModel::HasBrokenTarget(const Node* node) const
{
    // Is true when any target the node references has no location with that label; once true, the
    // || stops further lookups.
    bool broken = false;
    ForEachNodeReference(node->Level(), node->Text(), node->Data(),
                         [&](std::string_view target) { broken = broken || !LabelExists(target); });
    return broken;
}

int QuestTreeModel::BrokenButtonCount(const Node* location) const
{
    // Only a location counts its buttons; a button gets 0. Each broken button counts once, however
    // many of its targets are missing.
    int broken = 0;
    if (location->Level() == 0)
        for (std::size_t row = 0; row < location->ChildCount(); ++row)
            broken += HasBrokenTarget(location->Child(row)) ? 1 : 0;
    return broken;
}

bool QuestTreeModel::IsUnreachable(const Node* location) const
{
    // A location is unreachable when the label index has an earlier location with the same label.
    return location->Level() == 0 && overview_.labels.HasEarlier(location);
}

const Node* QuestTreeModel::TargetLocation(std::string_view target) const
{
    return overview_.labels.First(target);
}

QString QuestTreeModel::MissingLabelText(std::string_view target)
{
    return QStringLiteral("Нет локации с меткой \"%1\"").arg(FromQuestText(Trim(target)));
}

std::vector<std::string> QuestTreeModel::BrokenTargets(const Node* node) const
{
    // Collects missing targets trimmed and without repeats: "a" and " a " give one entry.
    std::vector<std::string> broken;
    const auto note = [&](std::string_view target) {
        if (LabelExists(target))
            return;
        std::string shown = Trim(target);
        if (std::find(broken.begin(), broken.end(), shown) == broken.end())
            broken.push_back(std::move(shown));
    };
    ForEachNodeReference(node->Level(), node->Text(), node->Data(), note);
    return broken;
}

bool QuestTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = NodeOf(index);
    if (node == nullptr || role != Qt::EditRole)
        return false;
    // The typed text is refused with a message when it cannot be written as a project field;
    // otherwise it goes through the history and EndStep closes it as one undoable step.
    const QString typed = value.toString();
    // A label or a target is a field of its project line.
    std::optional<std::string> text = ToQuestText(typed, TTextPlace::Field);
    if (!text) {
        emit TextRefused(RefusedTextMessage(typed, TTextPlace::Field));
        return false;
    }
    document_.History().SetText(node, std::move(*text));
    document_.EndStep();
    return true;
}

Qt::ItemFlags QuestTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid node can be selected and edited in place.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void QuestTreeModel::CollectButtonFlags()
{
    // One flag per top-level row, kept in step with that list by the insert and remove handlers.
    overview_.hasButtons.assign(quest_.TopLevelCount(), false);
    for (std::size_t row = 0; row < overview_.hasButtons.size(); ++row)
        overview_.hasButtons[row] = quest_.TopLevel(row)->ChildCount() > 0;
}

void QuestTreeModel::CountLabel(const Node* location, int change)
{
    // A label that stays with other locations may still change which of them is first.
    if (change > 0)
        overview_.labels.Add(location);
    else
        overview_.labels.Remove(location);
    // Called with -1 before a change and +1 after, so both the old and the new label are recorded
    // for LabelsCameOrWent.
    labelsChanged_.push_back(location->Text());
}

// Is true when any reference of the node matches one of the labels; for a location its own label
// and every button's references are checked too.
bool QuestTreeModel::LeadsToAny(const Node* node, const std::vector<std::string>& labels)
{
    bool leads = false;
    const auto check = [&](std::string_view target) {
        for (const std::string& label : labels)
            leads = leads || LabelsMatch(target, label);
    };
    ForEachNodeReference(node->Level(), node->Text(), node->Data(), check);
    if (node->Level() == 0) {
        check(node->Text());
        for (std::size_t row = 0; row < node->ChildCount(); ++row) {
            const Node* button = node->Child(row);
            ForEachNodeReference(button->Level(), button->Text(), button->Data(), check);
        }
    }
    return leads;
}

void QuestTreeModel::BeforeInsert(const Node* parent, std::size_t row)
{
    // Parent and row are kept for AfterInsert or AfterRemove, which run once the quest has
    // changed.
    changedParent_ = parent;
    changedRow_ = row;
    const int at = static_cast<int>(row);
    beginInsertRows(IndexOf(parent), at, at);
}

void QuestTreeModel::AfterInsert()
{
    // Before the view hears of the new row and asks about it.
    // A location put back by an undo comes with its buttons.
    if (changedParent_ == nullptr) {
        // The inserted location must already be at changedRow_ in the quest.
        overview_.hasButtons.insert(overview_.hasButtons.begin() + static_cast<std::ptrdiff_t>(changedRow_),
                                    quest_.TopLevel(changedRow_)->ChildCount() > 0);
        CountLabel(quest_.TopLevel(changedRow_), +1);
    } else if (changedParent_->Parent() == nullptr) {
        // A button put under a location means that location now has buttons.
        overview_.hasButtons[changedParent_->Row()] = true;
    }
    endInsertRows();
    // A row that comes or goes lays the tree out again, which repaints every row on screen.
    labelsChanged_.clear();
}

void QuestTreeModel::BeforeRemove(const Node* parent, std::size_t row)
{
    changedParent_ = parent;
    changedRow_ = row;
    const int at = static_cast<int>(row);
    beginRemoveRows(IndexOf(parent), at, at);
    if (parent == nullptr)
        CountLabel(quest_.TopLevel(row), -1);
}

void QuestTreeModel::AfterRemove()
{
    // For a removed button the flag is recomputed from the buttons left.
    if (changedParent_ == nullptr)
        overview_.hasButtons.erase(overview_.hasButtons.begin() + static_cast<std::ptrdiff_t>(changedRow_));
    else if (changedParent_->Parent() == nullptr)
        overview_.hasButtons[changedParent_->Row()] = changedParent_->ChildCount() > 0;
    endRemoveRows();
    labelsChanged_.clear();
}

void QuestTreeModel::BeforeReset()
{
    beginResetModel();
    // Only a Swap brings this content back, and then unchanged.
    if (kept_.size() == kKeptOverviews) {
        if (kept_.front().overview.labels.Capacity() > spareLabels_.Capacity())
            spareLabels_ = std::move(kept_.front().overview.labels);
        kept_.erase(kept_.begin());
    }
    // Filed under the id of the content being replaced.
    kept_.push_back({quest_.ContentId(), std::move(overview_)});
    overview_ = Overview();
}

void QuestTreeModel::AfterReset()
{
    // Content matching a kept overview, as after a Swap back, takes it without a rebuild; other
    // content is indexed afresh into the spare storage, and the spare is left empty.
    const auto found = std::find_if(kept_.begin(), kept_.end(),
                                    [this](const KeptOverview& kept) { return kept.content == quest_.ContentId(); });
    if (found != kept_.end()) {
        overview_ = std::move(found->overview);
        kept_.erase(found);
    } else {
        CollectButtonFlags();
        overview_.labels.Rebuild(quest_, std::move(spareLabels_));
        spareLabels_ = LocationLabels();
    }
    labelsChanged_.clear();
    endResetModel();
}

void QuestTreeModel::BeforeNodeChange(const Node* node)
{
    // A location's label is uncounted before its text changes, and its code labels are noted for
    // NodeChanged to compare, unless many changes are under way.
    if (node->Parent() == nullptr) {
        CountLabel(node, -1);
        codeLabelsBefore_.clear();
        if (!manyChanges_)
            ForEachCodeLabel(node->Data(), [this](std::string_view label) { codeLabelsBefore_.emplace_back(label); });
    }
}

void QuestTreeModel::NodeChanged(const Node* node)
{
    if (node->Parent() == nullptr)
        CountLabel(node, +1);
    if (manyChanges_)
        return;
    if (node->Parent() == nullptr) {
        // The label lines of its code that came or went.
        std::vector<std::string> after;
        ForEachCodeLabel(node->Data(), [&after](std::string_view label) { after.emplace_back(label); });
        // Only when the code's labels differ are both the old and new lists recorded, so that the
        // labels that came or went are announced.
        if (after != codeLabelsBefore_) {
            labelsChanged_.insert(labelsChanged_.end(), codeLabelsBefore_.begin(), codeLabelsBefore_.end());
            labelsChanged_.insert(labelsChanged_.end(), after.begin(), after.end());
        }
    }
    const QModelIndex changed = IndexOf(node);
    emit dataChanged(changed, changed,
                     {Qt::DisplayRole, Qt::EditRole, BrokenTargetRole, Qt::AccessibleDescriptionRole});
    // A location counts its buttons that lead nowhere, in its colour and in its description when collapsed.
    if (node->Parent() != nullptr) {
        const QModelIndex location = changed.parent();
        emit dataChanged(location, location, {BrokenButtonsRole, Qt::AccessibleDescriptionRole});
    }
    AnnounceLabelChanges();
}

void QuestTreeModel::BeforeManyChanges()
{
    // While set, node changes update the label counts but send no per-node signals.
    manyChanges_ = true;
}

void QuestTreeModel::AfterManyChanges()
{
    manyChanges_ = false;
    // Labels gathered during the batch are dropped; the one range below redraws every location.
    labelsChanged_.clear();
    // One change over every location redraws the whole tree once, instead of a change for each node.
    if (quest_.TopLevelCount() == 0)
        return;
    const QList<int> roles = {Qt::DisplayRole, Qt::EditRole, BrokenTargetRole, BrokenButtonsRole,
                              Qt::AccessibleDescriptionRole};
    emit dataChanged(index(0, 0), index(static_cast<int>(quest_.TopLevelCount()) - 1, 0), roles);
    // A view redraws all it shows for a change of many rows, but for one row only that row, not its
    // buttons. A change for each location's buttons would cost a view a search of all its rows for each
    // collapsed location: minutes for a rename in a huge quest.
    const Node* location = quest_.TopLevel(0);
    // With a single location, a one-row change would not redraw its buttons, so they get a range
    // of their own.
    if (quest_.TopLevelCount() == 1 && location->ChildCount() > 0)
        emit dataChanged(index(0, 0, index(0, 0)), index(static_cast<int>(location->ChildCount()) - 1, 0, index(0, 0)),
                         roles);
}

void QuestTreeModel::AnnounceLabelChanges()
{
    if (labelsChanged_.empty())
        return;
    std::vector<std::string> labels;
    // The swap empties the pending list before the signal, so changes made by a receiver start
    // from an empty list.
    labels.swap(labelsChanged_);
    emit LabelsCameOrWent(labels);
}

} // namespace talewright
