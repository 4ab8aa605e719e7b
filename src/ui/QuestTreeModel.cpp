/*
 * Exposes the quest's node tree to Qt's views as a one-column model, each index carrying its Node
 * as the internal pointer. The model is the quest's observer for exactly its own lifetime. The
 * quest's Before and After calls become Qt's begin and end notifications for inserted rows,
 * removed rows and resets, so they must come in pairs around each change. Text typed into the view
 * is converted to the quest code page before the quest stores it.
 */
#include "ui/QuestTreeModel.h"

#include "model/Quest.h"
#include "ui/CodePage.h"

namespace talewright {

QuestTreeModel::QuestTreeModel(Quest& quest, QObject* parent) : QAbstractItemModel(parent), quest_(quest)
{
    quest_.SetObserver(this);
}

QuestTreeModel::~QuestTreeModel()
{
    // Unregisters so the quest never calls a destroyed model.
    quest_.SetObserver(nullptr);
}

Node* QuestTreeModel::NodeOf(const QModelIndex& index)
{
    // An invalid index stands for the invisible root, which has no Node.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex QuestTreeModel::IndexOf(const Node* node) const
{
    if (node == nullptr)
        return {};
    // The row is taken from the node itself, so the index fits wherever the node was reached from.
    return createIndex(static_cast<int>(node->Row()), 0, const_cast<Node*>(node));
}

QModelIndex QuestTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    const Node* parentNode = NodeOf(parent);
    // Top-level nodes hang from the invisible root, so an invalid parent asks the quest; an
    // out-of-range row yields no node and an invalid index.
    Node* node = parentNode != nullptr ? parentNode->Child(static_cast<std::size_t>(row))
                                       : quest_.TopLevel(static_cast<std::size_t>(row));
    return node != nullptr ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex QuestTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeOf(child);
    return node != nullptr ? IndexOf(node->Parent()) : QModelIndex();
}

int QuestTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Node* node = NodeOf(parent);
    return static_cast<int>(node != nullptr ? node->ChildCount() : quest_.TopLevelCount());
}

int QuestTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant QuestTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeOf(index);
    if (node == nullptr || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return FromQuestText(node->Text());
}

bool QuestTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = NodeOf(index);
    if (node == nullptr || role != Qt::EditRole)
        return false;
    const QString typed = value.toString();
    // A refused text leaves the node as it was; the view is told why through TextRefused and
    // setData reports failure.
    std::optional<std::string> text = ToQuestText(typed);
    if (!text) {
        emit TextRefused(UnencodableTextMessage(typed));
        return false;
    }
    quest_.SetText(node, std::move(*text));
    return true;
}

Qt::ItemFlags QuestTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void QuestTreeModel::BeforeInsert(const Node* parent, std::size_t row)
{
    const int at = static_cast<int>(row);
    // Each notice covers one row: inserting at row 3 under a location gives
    // beginInsertRows(location's index, 3, 3).
    beginInsertRows(IndexOf(parent), at, at);
}

void QuestTreeModel::AfterInsert()
{
    endInsertRows();
}

void QuestTreeModel::BeforeRemove(const Node* parent, std::size_t row)
{
    const int at = static_cast<int>(row);
    beginRemoveRows(IndexOf(parent), at, at);
}

void QuestTreeModel::AfterRemove()
{
    endRemoveRows();
}

void QuestTreeModel::BeforeReset()
{
    beginResetModel();
}

void QuestTreeModel::AfterReset()
{
    endResetModel();
}

void QuestTreeModel::NodeChanged(const Node* node)
{
    const QModelIndex changed = IndexOf(node);
    // Only the display and edit roles change, the only ones data answers.
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

} // namespace talewright
