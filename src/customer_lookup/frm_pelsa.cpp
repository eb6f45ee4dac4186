/*
 * Builds the kana lookup dialog and ties it to the module values. Each kana button runs the search
 * that fills the work table, and the grid shows that table. 選択, Enter or a double click writes the
 * current row's code and name into ModPelsa and accepts. FormInit must run before the dialog is
 * shown, because it binds the grid and empties the table. Esc and 閉じる reject without touching the
 * pick.
 */
#include "frm_pelsa.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "db.h"
#include "form_layout.h"
#include "messages.h"
#include "picture_button.h"
#include "twips.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {
constexpr int kKey = 480;     // a kana button, twips
constexpr int kLeft = 150;    // left block
constexpr int kRight = 2760;  // right block
constexpr int kTop = 150;
}  // namespace

FrmPelsa::FrmPelsa(ModPelsa& mod, QWidget* parent) : QDialog(parent), mod_(mod)
{
    setUpLookupDialog(this, QStringLiteral("FrmPelsa"), QStringLiteral("顧客参照"), 7560, 6360);

    const QStringList captions = kanaButtonCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions.at(i), this);
        b->setObjectName(QStringLiteral("cmd50_%1").arg(i));
        b->setFont(pGothic(12));
        // Buttons 0 to 24 fill the left 5×5 block and 25 to 49 the right one, row by row. For
        // example, i = 27 is block 1, place 2, so x = 2760 + 2 × 480 = 3720 and y = 150. The blank
        // button (49) lands at x 4680, y 2070.
        const int block = i / 25, inBlock = i % 25;
        const int x = (block == 0 ? kLeft : kRight) + (inBlock % 5) * kKey;
        const int y = kTop + (inBlock / 5) * kKey;
        b->setGeometry(twRect(x, y, kKey, kKey));
        // Without this, a focused kana button would become the default and Enter would press it.
        b->setAutoDefault(false);
        const QString kana = captions.at(i);
        connect(b, &QPushButton::clicked, this, [this, kana] { readKana(kana); });
        cmd50_ << b;
    }

    cmdEnter_ = addPictureButton(this, QStringLiteral("cmd_Enter"), QStringLiteral("選択"), QStringLiteral("forward"), 5520, kTop, 855, 840);
    cmd閉じる_ = addPictureButton(this, QStringLiteral("cmd閉じる"), QStringLiteral("閉じる"), QStringLiteral("close"), 6480, kTop, 855, 840);
    connect(cmdEnter_, &QAbstractButton::clicked, this, [this] { cmd選択(); });
    connect(cmd閉じる_, &QAbstractButton::clicked, this, [this] { reject(); });

    grid_ = new BoundGrid(this);
    grid_->setObjectName(QStringLiteral("Grid参照"));
    // The grid starts 180 twips under the kana blocks (150 + 5 × 480 + 180 = 2730) and keeps a
    // 150-twip margin at the bottom.
    grid_->setGeometry(twRect(kLeft, kTop + 5 * kKey + 180, 7260 - kLeft, 6360 - (kTop + 5 * kKey + 180) - 150));
    grid_->setReadOnlyGrid(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto column = [](const QString& field, const QString& caption, int width, Qt::Alignment align) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.widthTwips = width;
        c.readOnly = true;
        c.alignment = align;
        return c;
    };
    grid_->setColumns({column(QStringLiteral("code"), QStringLiteral("コード"), 900, Qt::AlignRight | Qt::AlignVCenter),
                       column(QStringLiteral("名称"), QStringLiteral("名称"), 2800, Qt::AlignLeft | Qt::AlignVCenter),
                       column(QStringLiteral("住所1"), QStringLiteral("住所"), 3100, Qt::AlignLeft | Qt::AlignVCenter)});
    grid_->keyDown = [this](QKeyEvent* e) {
        // Enter in the list takes the current row.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            cmd選択();
            return true;
        }
        return false;
    };
    grid_->keyPress = [](const QString&) { return true; };  // no search by typing
    connect(grid_, &BoundGrid::cellDoubleClicked, this, [this](int, int) { cmd選択(); });

    msg検索中_ = new BusyPanel(this);
    msg検索中_->setObjectName(QStringLiteral("Msg検索中"));
    msg検索中_->setCentredOver(grid_);

    installEventFilter(this);
    // The filter goes on the widgets that exist at this point, so Esc is seen before the focused
    // child can take the key.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

FrmPelsa::~FrmPelsa() = default;

void FrmPelsa::FormInit()
{
    // The grid is bound before the table is emptied, so the refresh shows no rows from an earlier
    // search.
    grid_->bind(mod_.workPath, DbKind::Work, QStringLiteral("w顧客参照"));
    Clear顧客参照(mod_.workPath);
    grid_->refresh();
}

void FrmPelsa::readKana(const QString& kana)
{
    std::optional<DbError> failed;
    {
        // The busy panel lives only in this block, so it is gone before any failure message
        // appears.
        BusyScope busy(*msg検索中_, QStringLiteral("検索中です･･･"));
        try {
            ReadSansyo(mod_.dataPath, mod_.workPath, kana);
        } catch (const DbError& e) {
            failed = e;
        }
    }
    // The current index is cleared so the new list starts without a selected row.
    grid_->setCurrentIndex(QModelIndex());
    grid_->refresh();
    if (failed) ShowMsg読込失敗(QStringLiteral("顧客マスタ"), *failed);
}

void FrmPelsa::cmd選択()
{
    const int r = grid_->row();
    if (r < 0 || r >= grid_->rowCount()) return;
    const QVariant code = grid_->value(r, QStringLiteral("code"));
    if (code.isNull() || code.toLongLong() == 0) return;  // no customer (code 0 cannot be chosen)
    const QVariant name = grid_->value(r, QStringLiteral("名称"));
    // The code is written back from its integer value, so the pick holds plain digits.
    mod_.code = QString::number(code.toLongLong());
    mod_.name = name.isNull() ? QString() : name.toString();
    accept();
}

bool FrmPelsa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();  // closed without a pick
        // The key is consumed, so neither the child nor the dialog's own key handling sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
