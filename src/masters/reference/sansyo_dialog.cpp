/*
 * Builds the picker dialog in twips, binds its read-only list to a work table and sends the
 * buttons, Enter, Esc and double clicks to search(), choose() and reject(). load() has to run
 * before exec(), because it binds the list and runs the first, empty search. search() fills the
 * work table through the caller's callback under a busy panel and then refreshes the list.
 * choose() copies the current row's values by field into pick_ and accepts, so pick() holds values
 * only after a row was chosen.
 */
#include "sansyo_dialog.h"

#include "busy_panel.h"
#include "form_layout.h"
#include "messages.h"
#include "inputs.h"
#include "picture_button.h"
#include "twips.h"

#include <QKeyEvent>

SansyoDialog::SansyoDialog(const QString& caption, const QString& subject, const QString& workPath, const QString& workTable,
                           const QList<GridColumn>& columns, std::function<void(const QString&)> fill, QWidget* parent)
    : QDialog(parent), subject_(subject), workPath_(workPath), workTable_(workTable), fill_(std::move(fill))
{
    setUpLookupDialog(this, QStringLiteral("SansyoDialog"), caption, 8400, 6000);

    addLabel(this, QStringLiteral("検索"), 150, 390, 600, 360);
    txt検索_ = addTextBox(this, QStringLiteral("txt検索"), CharClass::Any, 0, 750, 390, 3600, 360);
    // The box must not move focus on Enter, so that the event filter can turn Enter into a search.
    txt検索_->setEnterMovesOn(false);

    cmd検索_ = addPictureButton(this, QStringLiteral("cmd検索"), QStringLiteral("検索"), QStringLiteral("search"), 5520, 120, 855, 840);
    cmdEnter_ = addPictureButton(this, QStringLiteral("cmd_Enter"), QStringLiteral("選択"), QStringLiteral("forward"), 6420, 120, 855, 840);
    cmd閉じる_ = addPictureButton(this, QStringLiteral("cmd閉じる"), QStringLiteral("閉じる"), QStringLiteral("close"), 7320, 120, 855, 840);

    grid_ = new BoundGrid(this);
    grid_->setObjectName(QStringLiteral("Grid参照"));
    grid_->setGeometry(twRect(150, 1110, 8100, 4740));
    grid_->setReadOnlyGrid(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setColumns(columns);
    // Enter in the list chooses the current row, and returning true stops the key from going any
    // further.
    grid_->keyDown = [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
        return false;
    };
    grid_->keyPress = [](const QString&) { return true; };
    connect(grid_, &BoundGrid::cellDoubleClicked, this, [this](int, int) { choose(); });

    busy_ = new BusyPanel(this);
    busy_->setCentredOver(grid_);

    connect(cmd検索_, &QAbstractButton::clicked, this, [this] { search(); });
    connect(cmdEnter_, &QAbstractButton::clicked, this, [this] { choose(); });
    connect(cmd閉じる_, &QAbstractButton::clicked, this, [this] { reject(); });

    setTabOrder(txt検索_, grid_);
    setTabOrder(grid_, cmd検索_);
    setTabOrder(cmd検索_, cmdEnter_);
    setTabOrder(cmdEnter_, cmd閉じる_);
    // Filters the dialog and every child made above it, so Esc closes the dialog from any control;
    // this has to come after all the children exist.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

SansyoDialog::~SansyoDialog() = default;

void SansyoDialog::load()
{
    grid_->bind(workPath_, DbKind::Work, workTable_);
    search();
    txt検索_->setFocus();
}

void SansyoDialog::search()
{
    // The failure is kept until the busy scope has closed, so the panel is gone before the message
    // appears.
    std::optional<DbError> failed;
    {
        BusyScope busy(*busy_, QStringLiteral("検索中です････"));
        try {
            fill_(txt検索_->text());
        } catch (const DbError& e) {
            failed = e;
        }
    }
    // Drops the current row so that a row position from the earlier list is not carried over to
    // the new rows.
    grid_->setCurrentIndex(QModelIndex());
    grid_->refresh();
    // The list is refreshed even after a failure, so it shows whatever the table holds before the
    // message appears.
    if (failed) ShowMsg読込失敗(subject_, *failed);
}

void SansyoDialog::choose()
{
    const int r = grid_->row();
    // With no valid current row, 選択 does nothing and the dialog stays open.
    if (r < 0 || r >= grid_->rowCount()) return;
    QVariantMap values;
    // Columns without a field are skipped, and keys are field names, for example "code" and "名称"
    // for the product picker.
    for (const GridColumn& c : grid_->columns())
        if (!c.field.isEmpty()) values.insert(c.field, grid_->value(r, c.field));
    pick_ = values;
    accept();
}

bool SansyoDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Esc rejects from any watched widget, and pick_ stays empty.
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Only the search box turns Enter into a search, after which focus moves to the list so
        // the next Enter chooses a row.
        if (watched == txt検索_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            search();
            grid_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
