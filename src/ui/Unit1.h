#pragma once

#include "model/Quest.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace talewright {

class QuestTreeModel;
class QuestTreeView;

// The main window: the quest tree, the preview of the clicked node and the command buttons.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 8;
    static constexpr QSize kClientSize{793, 587};

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    talewright::Quest& Quest() { return quest_; }
    QuestTreeModel* TreeModel() const { return model_; }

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    Node* SelectedNode() const;
    void LayOut();

    talewright::Quest quest_;
    QuestTreeModel* model_ = nullptr;
    QWidget* client_ = nullptr;
};

} // namespace talewright
