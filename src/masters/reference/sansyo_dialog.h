#pragma once
// The pickers' dialog: a search box, a list over a work table, 選択 and
// 閉じる. 選択 (the button, Enter or a double click in the list) keeps the
// current row's values; 閉じる, Esc and the close box keep nothing.
#include "bound_grid.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <optional>

class BusyPanel;
class PictureButton;
class TextBox;

class SansyoDialog : public QDialog {
public:
    // fill(text) fills the work table for a typed text (throws DbError when
    // it cannot); `subject` names what it reads in the failure message.
    SansyoDialog(const QString& caption, const QString& subject, const QString& workPath, const QString& workTable,
                 const QList<GridColumn>& columns, std::function<void(const QString&)> fill,
                 QWidget* parent = nullptr);
    ~SansyoDialog() override;

    // Lists everything (the empty search).
    void load();
    // Lists what the search box holds; a failure is shown to the operator.
    void search();
    void choose();

    // The values of the chosen row by field; nothing when nothing was chosen.
    const std::optional<QVariantMap>& pick() const { return pick_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString subject_;
    QString workPath_;
    QString workTable_;
    std::function<void(const QString&)> fill_;
    TextBox* txt検索_ = nullptr;
    BoundGrid* grid_ = nullptr;
    PictureButton* cmd検索_ = nullptr;
    PictureButton* cmdEnter_ = nullptr;
    PictureButton* cmd閉じる_ = nullptr;
    BusyPanel* busy_ = nullptr;
    std::optional<QVariantMap> pick_;
};
