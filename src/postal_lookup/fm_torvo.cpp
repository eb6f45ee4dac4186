#include "fm_torvo.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "focus_chain.h"
#include "inputs.h"
#include "picture_button.h"
#include "twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

const QString kSearching = QStringLiteral("検索中です････");

QFrame* group(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setGeometry(twRect(x, y, w, h));
    return f;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(twRect(x, y, w, h));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

FmTorvo::FmTorvo(ModTorvo& mod, QWidget* parent) : QDialog(parent), mod_(mod)
{
    setObjectName(QStringLiteral("FmTorvo"));
    setWindowTitle(QStringLiteral("郵便番号検索"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(8340), tw(5430));
    setFont(pGothic(9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    buildLayout();
}

FmTorvo::~FmTorvo() = default;

void FmTorvo::buildLayout()
{
    // Input group.
    QFrame* in = group(this, QStringLiteral("Frame入力"), 255, 135, 3930, 2235);
    label(in, QStringLiteral("Label1"), QStringLiteral("郵便番号"), 180, 90, 1300, 390);
    label(in, QStringLiteral("Label2"), QStringLiteral("都道府県"), 180, 525, 1300, 360);
    label(in, QStringLiteral("Label3"), QStringLiteral("区市町村"), 180, 945, 1300, 360);
    label(in, QStringLiteral("Label4"), QStringLiteral("町　　　名"), 180, 1365, 1300, 360);
    label(in, QStringLiteral("Label5"), QStringLiteral("番       地"), 180, 1785, 1300, 330);

    txt郵便番号_ = new TextBox(CharClass::Digits, 0, in);
    txt郵便番号_->setObjectName(QStringLiteral("TXT郵便番号"));
    txt郵便番号_->setGeometry(twRect(1545, 90, 1320, 390));
    txt郵便番号_->setEnterMovesOn(false);

    cmb都道府県_ = new ComboBox(true, in);
    cmb都道府県_->setObjectName(QStringLiteral("cmb都道府県"));
    cmb都道府県_->setGeometry(twRect(1560, 525, 2205, 360));
    cmb市町村_ = new ComboBox(true, in);
    cmb市町村_->setObjectName(QStringLiteral("cmb市町村"));
    cmb市町村_->setGeometry(twRect(1545, 945, 2205, 360));
    cmb町名_ = new ComboBox(true, in);
    cmb町名_->setObjectName(QStringLiteral("cmb町名"));
    cmb町名_->setGeometry(twRect(1545, 1365, 2205, 360));
    for (ComboBox* c : {cmb都道府県_, cmb市町村_, cmb町名_}) c->setMaxVisibleItems(20);

    txt番地_ = new TextBox(CharClass::Any, 0, in);
    txt番地_->setObjectName(QStringLiteral("TXT番地"));
    txt番地_->setGeometry(twRect(1545, 1785, 2205, 330));

    // Kana group.
    QFrame* kana = group(this, QStringLiteral("Frameかな"), 4290, 1380, 3720, 990);
    label(kana, QStringLiteral("Label6"), QStringLiteral("区市町村かな"), 120, 120, 1560, 345);
    label(kana, QStringLiteral("Label7"), QStringLiteral("町名かな"), 120, 525, 1560, 345);
    txt市町村かな_ = new TextBox(CharClass::Any, 0, kana);
    txt市町村かな_->setObjectName(QStringLiteral("TXT市町村かな"));
    txt市町村かな_->setGeometry(twRect(1740, 120, 1755, 345));
    txt町名かな_ = new TextBox(CharClass::Any, 0, kana);
    txt町名かな_->setObjectName(QStringLiteral("TXT町名かな"));
    txt町名かな_->setGeometry(twRect(1740, 525, 1755, 345));

    // Command group.
    QFrame* cmd = group(this, QStringLiteral("Frameコマンド"), 5325, 150, 2670, 1170);
    cmd検索_ = new PictureButton(QStringLiteral("検索"), QStringLiteral("search"), cmd);
    cmd検索_->setObjectName(QStringLiteral("CMD_検索"));
    cmd検索_->setGeometry(twRect(60, 45, 855, 840));
    cmdEnter_ = new PictureButton(QStringLiteral("選択"), QStringLiteral("forward"), cmd);
    cmdEnter_->setObjectName(QStringLiteral("cmd_Enter"));
    cmdEnter_->setGeometry(twRect(915, 45, 855, 840));
    cmdEnter_->setToolTip(QStringLiteral("閉じる"));
    cmdEsc_ = new PictureButton(QStringLiteral("閉じる"), QStringLiteral("close"), cmd);
    cmdEsc_->setObjectName(QStringLiteral("CMD_ESC"));
    cmdEsc_->setGeometry(twRect(1770, 45, 855, 840));
    cmdEsc_->setToolTip(QStringLiteral("閉じる"));
    QLabel* legend = label(cmd, QStringLiteral("Label8"), QString(), 60, 900, 2565, 240);
    // Each key name centred under its button.
    for (const auto& [text, x] : {std::pair{QStringLiteral("F5"), 60}, std::pair{QStringLiteral("F10"), 915},
                                  std::pair{QStringLiteral("ESC"), 1770}}) {
        auto* k = new QLabel(text, legend);
        k->setGeometry(twRect(x - 60, 0, 855, 240));
        k->setAlignment(Qt::AlignCenter);
    }
    legend->setAccessibleName(QStringLiteral("F5          F10          ESC"));

    // The grid of hits over "w郵便番号".
    grid_ = new BoundGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setGeometry(twRect(240, 2505, 7785, 2730));
    grid_->setReadOnlyGrid(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto column = [](const QString& field, const QString& caption, int width) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.widthTwips = width;
        c.readOnly = true;
        return c;
    };
    // The three kana columns carry little: only the town reading is ever filled.
    grid_->setColumns({column(QStringLiteral("番号"), QStringLiteral("郵便番号"), 900),
                       column(QStringLiteral("県かな"), QStringLiteral("県かな"), 600),
                       column(QStringLiteral("市町村かな"), QStringLiteral("市町村かな"), 800),
                       column(QStringLiteral("町名かな"), QStringLiteral("町名かな"), 1100),
                       column(QStringLiteral("県漢字"), QStringLiteral("都道府県"), 800),
                       column(QStringLiteral("市町村漢字"), QStringLiteral("区市町村名"), 1200),
                       column(QStringLiteral("町名漢字"), QStringLiteral("町  名"), 1800)});

    msg検索_ = new BusyPanel(this);
    msg検索_->setObjectName(QStringLiteral("Msg検索"));
    msg検索_->setCentredOver(grid_);

    setTabOrder(txt郵便番号_, cmb都道府県_);
    setTabOrder(cmb都道府県_, cmb市町村_);
    setTabOrder(cmb市町村_, cmb町名_);
    setTabOrder(cmb町名_, txt番地_);
    setTabOrder(txt番地_, txt市町村かな_);
    setTabOrder(txt市町村かな_, txt町名かな_);
    setTabOrder(txt町名かな_, grid_);
    setTabOrder(grid_, cmdEsc_);
    setTabOrder(cmdEsc_, cmdEnter_);
    setTabOrder(cmdEnter_, cmd検索_);

    // The chain of the lists: only a pick by the operator runs it.
    connect(cmb都道府県_, &ComboBox::textChangedByOperator, this, [this] { run市町村(); });
    connect(cmb市町村_, &ComboBox::textChangedByOperator, this, [this] { run町名(); });
    connect(cmb町名_, &ComboBox::textChangedByOperator, this, [this] { runGrid町名(); });

    connect(cmd検索_, &QAbstractButton::clicked, this, [this] { cmd検索(); });
    connect(cmdEnter_, &QAbstractButton::clicked, this, [this] { cmd選択(); });
    connect(cmdEsc_, &QAbstractButton::clicked, this, [this] { cmd閉じる(); });

    connect(grid_, &BoundGrid::rowColChange, this, [this](int, int) { onRowColChange(); });
    connect(grid_, &BoundGrid::cellClicked, this, [this](int, int) { onGridClick(); });
    grid_->keyDown = [](QKeyEvent* e) { return isEnter(e->key()); };  // Enter does nothing in the grid
    grid_->keyPress = [this](const QString& text) { return onGridKeyPress(text); };

    // The form sees every key before its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void FmTorvo::load()
{
    GridClear(mod_.gWorkPath);
    grid_->bind(mod_.gWorkPath, DbKind::Work, QStringLiteral("w郵便番号"));
    grid_->refresh();

    const QStringList prefectures = read都道府県(mod_.gDataPath);
    cmb都道府県_->setItems(prefectures);
    const LocalArea area = ChkLocalEria(mod_.gDataPath, prefectures);

    // The preset sets the shown texts itself and runs the lists it needs,
    // without re-running the chain.
    cmb都道府県_->setText(area.都道府県, false);
    run市町村();
    cmb市町村_->setText(area.市町村, false);
    run町名();
    txt郵便番号_->setFocus();
}

void FmTorvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!parentWidget()) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    txt郵便番号_->setFocus();
}

// --- Searches ---

void FmTorvo::refreshGrid()
{
    // A new list starts at its first row.
    grid_->setCurrentIndex(QModelIndex());
    grid_->refresh();
}

void FmTorvo::refreshTownList()
{
    const QString shown = cmb町名_->text();
    cmb町名_->setItems(townList(mod_.gWorkPath));
    cmb町名_->setText(shown, false);
}

void FmTorvo::showFirstCode()
{
    const std::optional<QString> code = firstCode(mod_.gWorkPath);
    if (code) txt郵便番号_->setText(*code);
}

void FmTorvo::run市町村()
{
    {
        BusyScope busy(*msg検索_, kSearching);
        read市町村(files(), cmb都道府県_->text());
        cmb市町村_->setItems(cityList(mod_.gWorkPath));
        cmb市町村_->setText(QString(), false);
        cmb町名_->clear();
        cmb町名_->setText(QString(), false);
    }
    refreshGrid();
}

void FmTorvo::run町名()
{
    {
        BusyScope busy(*msg検索_, kSearching);
        read町名(files(), cmb都道府県_->text(), cmb市町村_->text());
    }
    refreshGrid();
    refreshTownList();
    showFirstCode();
}

void FmTorvo::runGrid町名()
{
    {
        BusyScope busy(*msg検索_, kSearching);
        ReadGrid町名(files(), cmb都道府県_->text(), cmb市町村_->text(), cmb町名_->text());
    }
    refreshGrid();
    refreshTownList();
    showFirstCode();
}

void FmTorvo::run郵便番号()
{
    // The code box keeps the typed digits; a row change of the grid shows
    // its row's code.
    const QString typed = txt郵便番号_->text();
    QString prefecture;
    {
        BusyScope busy(*msg検索_, kSearching);
        Seek郵便番号(files(), typed, &prefecture);
    }
    if (!prefecture.isEmpty()) cmb都道府県_->setText(prefecture, false);
    refreshGrid();
    refreshTownList();
}

void FmTorvo::run市町村かな(int kind)
{
    {
        BusyScope busy(*msg検索_, kSearching);
        Seek市町村かな(files(), kind, kind == 0 ? txt市町村かな_->text() : txt町名かな_->text());
    }
    refreshGrid();
    refreshTownList();
    grid_->setFocus();
}

// --- Commands ---

void FmTorvo::cmd検索()
{
    const bool city = !txt市町村かな_->text().isEmpty();
    const bool town = !txt町名かな_->text().isEmpty();
    if (city && !town) run市町村かな(0);
    else if (!city && town) run市町村かな(1);
}

void FmTorvo::cmd選択()
{
    const int r = grid_->row();
    if (r < 0 || r >= grid_->rowCount()) return;  // no row: nothing to hand back
    auto text = [&](const char* field) {
        const QVariant v = grid_->value(r, QString::fromUtf8(field));
        return v.isNull() ? QString() : v.toString();
    };
    mod_.gRet郵便番号 = text("番号");
    mod_.gRet住所 = text("県漢字") + text("市町村漢字") + text("町名漢字") + txt番地_->text();
    accept();
}

void FmTorvo::cmd閉じる()
{
    mod_.gRet郵便番号.clear();
    mod_.gRet住所.clear();
    reject();
}

// --- Grid ---

void FmTorvo::onRowColChange()
{
    const int r = grid_->row();
    if (r < 0 || r >= grid_->rowCount()) return;
    auto text = [&](const char* field) {
        const QVariant v = grid_->value(r, QString::fromUtf8(field));
        return v.isNull() ? QString() : v.toString();
    };
    const QString prefecture = text("県漢字");
    if (!prefecture.isEmpty()) {
        cmb都道府県_->setText(prefecture, false);
        txt郵便番号_->setText(text("番号"));
    }
    cmb市町村_->setText(text("市町村漢字"), false);
    cmb町名_->setText(text("町名漢字"), false);
}

void FmTorvo::onGridClick()
{
    const int r = grid_->row();
    if (r < 0 || r >= grid_->rowCount()) return;
    const QVariant v = grid_->value(r, QStringLiteral("番号"));
    txt郵便番号_->setText(v.isNull() ? QString() : v.toString());
}

bool FmTorvo::onGridKeyPress(const QString& text)
{
    if (text.isEmpty()) return false;
    const QString kana = KeyToKana(text.at(0));
    if (!kana.isEmpty()) {
        const qint64 id = firstRowIdWithTownKana(mod_.gWorkPath, kana);
        if (id >= 0) {
            const int r = grid_->rowOf(id);
            if (r >= 0) grid_->setRow(r);
        }
    }
    return true;  // typed keys never search the grid's own way
}

// --- Keys ---

bool FmTorvo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    const bool plain = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (key) {
    case Qt::Key_Escape:
        reject();  // nothing handed back
        return true;
    case Qt::Key_F5:
        cmd検索();
        return true;
    case Qt::Key_F10:
        cmd選択();
        return true;
    default:
        break;
    }
    if (!plain) return false;
    if (watched == txt郵便番号_ && isEnter(key)) {
        if (!txt郵便番号_->text().isEmpty()) run郵便番号();
        else cmb都道府県_->setFocus();
        return true;
    }
    if (watched == cmb都道府県_ || watched == cmb市町村_ || watched == cmb町名_) {
        if (key == Qt::Key_Down) {
            moveFocus(static_cast<QWidget*>(watched), 1);
            return true;
        }
        if (key == Qt::Key_Up) {
            moveFocus(static_cast<QWidget*>(watched), -1);
            return true;
        }
    }
    if (watched == txt町名かな_ && (isEnter(key) || key == Qt::Key_Down)) {
        txt郵便番号_->setFocus();
        return true;
    }
    return false;
}
