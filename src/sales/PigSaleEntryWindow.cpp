#include "sales/PigSaleEntryWindow.h"

#include "platform/Text.h"
#include "sales/PigSale.h"
#include "sales/SaleArithmetic.h"
#include "sales/SaleStore.h"
#include "ui/ChangeNotices.h"
#include "ui/DateBox.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
const QString saleNotStored = QStringLiteral("保存生猪出栏记录出错！本记录没有保存，请重试或联系管理员：岑逸舟。");

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(place);
    return label;
}

// The number boxes take what their input mode allows: a whole number of at most nine digits, which
// the stored integer always holds, or a decimal number with at most one point and fifteen digits on
// either side of it. Their texts are read with textToNumber all the same, and the save checks them
// again: a box also holds what the program put in it (a product of two long numbers).
enum class Input { AnyText, WholeNumber, DecimalNumber };

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& place, Input input)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(place);
    edit->setAlignment(Qt::AlignCenter);
    if (input == Input::WholeNumber)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), edit));
    else if (input == Input::DecimalNumber)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[0-9]{0,15}(\\.[0-9]{0,15})?")), edit));
    return edit;
}
} // namespace

PigSaleEntryWindow::PigSaleEntryWindow(QWidget* parent) : QWidget(parent)
{
    setUpWindowFrame(this, QStringLiteral("PigSaleEntryWindow"), QStringLiteral("添加生猪出栏"), QSize(231, 474));

    // The frame lies under the other controls; the unit box, the remarks and the button are its own.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("外形框1"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Sunken);
    m_frame->setGeometry(8, 8, 208, 424);

    makeLabel(this, "透明标签1", QStringLiteral("日期："), QRect(16, 16, 40, 32));
    m_dateBox = new DateBox(this);
    placeControl(m_dateBox, QStringLiteral("日期框1"), QRect(55, 21, 152, 24));

    makeLabel(this, "透明标签2", QStringLiteral("介绍人："), QRect(16, 51, 48, 32));
    m_introducerEdit = makeEdit(this, "编辑框1", QRect(63, 54, 143, 24), Input::AnyText);

    makeLabel(this, "透明标签3", QStringLiteral("头数："), QRect(16, 86, 48, 32));
    m_headCountEdit = makeEdit(this, "编辑框2", QRect(50, 91, 158, 24), Input::WholeNumber);

    makeLabel(this, "透明标签4", QStringLiteral("重量："), QRect(16, 121, 48, 32));
    m_weightEdit = makeEdit(this, "编辑框3", QRect(49, 125, 80, 24), Input::DecimalNumber);
    m_unitCombo = new QComboBox(m_frame);
    placeControl(m_unitCombo, QStringLiteral("组合框1"), QRect(128, 119, 64, 24));
    m_unitCombo->addItems({QStringLiteral("斤"), QStringLiteral("公斤")});
    m_unitCombo->setCurrentIndex(0);

    makeLabel(this, "透明标签5", QStringLiteral("单价："), QRect(16, 156, 48, 32));
    m_unitPriceEdit = makeEdit(this, "编辑框4", QRect(49, 161, 80, 24), Input::DecimalNumber);
    m_priceUnitLabel = makeLabel(this, "透明标签6", priceUnitText(QStringLiteral("斤")), QRect(131, 158, 48, 32));

    makeLabel(this, "透明标签7", QStringLiteral("金额："), QRect(16, 191, 48, 32));
    m_amountEdit = makeEdit(this, "编辑框5", QRect(49, 195, 103, 24), Input::DecimalNumber);
    makeLabel(this, "透明标签8", QStringLiteral("元"), QRect(157, 191, 48, 32));

    makeLabel(this, "透明标签9", QStringLiteral("介绍费："), QRect(16, 226, 48, 32));
    m_feeEdit = makeEdit(this, "编辑框6", QRect(62, 230, 103, 24), Input::DecimalNumber);
    makeLabel(this, "透明标签10", QStringLiteral("元"), QRect(170, 226, 20, 32));

    makeLabel(this, "透明标签11", QStringLiteral("余额："), QRect(16, 261, 48, 32));
    m_balanceEdit = makeEdit(this, "编辑框7", QRect(49, 264, 103, 24), Input::DecimalNumber);
    makeLabel(this, "透明标签12", QStringLiteral("元"), QRect(158, 260, 20, 32));

    makeLabel(this, "透明标签13", QStringLiteral("备注："), QRect(16, 296, 48, 32));
    m_remarksEdit = new QPlainTextEdit(m_frame);
    placeControl(m_remarksEdit, QStringLiteral("编辑框8"), QRect(48, 296, 144, 80));
    m_remarksEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_remarksEdit->setTabChangesFocus(true);

    m_saveButton = new QPushButton(QStringLiteral("确定添加"), m_frame);
    placeControl(m_saveButton, QStringLiteral("按钮1"), QRect(40, 384, 136, 32));

    // The amount follows weight and price, and the balance follows amount and fee, whichever of them
    // the user types or corrects last: a corrected weight must not leave an old amount to be stored.
    connect(m_weightEdit, &QLineEdit::textChanged, this, &PigSaleEntryWindow::recomputeSaleAmount);
    connect(m_unitPriceEdit, &QLineEdit::textChanged, this, &PigSaleEntryWindow::recomputeSaleAmount);
    connect(m_amountEdit, &QLineEdit::textChanged, this, &PigSaleEntryWindow::recomputeSaleBalance);
    connect(m_feeEdit, &QLineEdit::textChanged, this, &PigSaleEntryWindow::recomputeSaleBalance);
    connect(m_unitCombo, &QComboBox::activated, this, &PigSaleEntryWindow::updatePriceUnitLabel);
    connect(m_saveButton, &QPushButton::clicked, this, &PigSaleEntryWindow::savePigSale);
}

void PigSaleEntryWindow::loadPigSale()
{
    const ProgramState& state = programState();
    if (state.saleEditMode != 1)
        return;
    setWindowTitle(QStringLiteral("修改生猪出栏"));
    m_saveButton->setText(QStringLiteral("修改"));

    // A sale that could not be read is never shown as an empty one with today's date, which a save
    // would then store over it.
    if (!m_connection.openHerdDatabase()) {
        errorBox(messages::databaseNotOpened);
        destroyWindow(this);
        return;
    }
    m_loaded = SaleStore(m_connection).loadSale(state.selectedRecordId);
    if (!m_loaded) {
        errorBox(messages::databaseReadFailed);
        destroyWindow(this);
        return;
    }
    const PigSale& sale = *m_loaded;

    // Each box goes in before the box it recomputes (weight and price before the amount, amount and
    // fee before the balance): what they recompute is then overwritten, and every box ends with its
    // stored value.
    m_dateBox->setValue(sale.date);
    m_introducerEdit->setText(sale.introducer);
    m_headCountEdit->setText(toText(sale.headCount));
    m_weightEdit->setText(toText(sale.weight));
    m_unitPriceEdit->setText(toText(sale.unitPrice));
    m_amountEdit->setText(toText(sale.amount));
    m_feeEdit->setText(toText(sale.fee));
    m_balanceEdit->setText(toText(sale.balance));
    m_remarksEdit->setPlainText(sale.remarks);
    m_priceUnitLabel->setText(priceUnitText(sale.weightUnit));
    showWeightUnit(sale.weightUnit);
    m_loadedTexts = shownTexts();
}

QStringList PigSaleEntryWindow::shownTexts() const
{
    QStringList texts;
    texts << toStorageText(m_dateBox->value()) << m_introducerEdit->text() << m_headCountEdit->text();
    texts << m_weightEdit->text() << m_unitPriceEdit->text() << m_amountEdit->text() << m_feeEdit->text();
    texts << m_balanceEdit->text() << m_remarksEdit->toPlainText() << m_unitCombo->currentText();
    return texts;
}

PigSale PigSaleEntryWindow::saleFromBoxes() const
{
    PigSale sale;
    sale.date = m_dateBox->value();
    sale.introducer = m_introducerEdit->text();
    sale.headCount = truncateToInt(textToNumber(m_headCountEdit->text()));
    sale.weight = textToNumber(m_weightEdit->text());
    sale.unitPrice = textToNumber(m_unitPriceEdit->text());
    // Amount and balance are stored as their boxes show them.
    sale.amount = textToNumber(m_amountEdit->text());
    sale.fee = textToNumber(m_feeEdit->text());
    sale.balance = textToNumber(m_balanceEdit->text());
    sale.remarks = m_remarksEdit->toPlainText();
    sale.weightUnit = m_unitCombo->currentText();
    return sale;
}

bool PigSaleEntryWindow::numberBoxesStorable()
{
    const struct
    {
        QLineEdit* box;
        const char16_t* caption;
        double limit;
    } boxes[] = {
        {m_headCountEdit, u"头数", saleHeadCountLimit}, {m_weightEdit, u"重量", saleRealLimit},
        {m_unitPriceEdit, u"单价", saleRealLimit},      {m_amountEdit, u"金额", saleRealLimit},
        {m_feeEdit, u"介绍费", saleRealLimit},          {m_balanceEdit, u"余额", saleRealLimit},
    };
    for (const auto& b : boxes) {
        const QString text = b.box->text();
        if (!saleNumberStorable(text, b.limit)) {
            const QString caption = QString::fromUtf16(b.caption);
            errorBox(isPlainDecimal(text) ? messages::numberOutOfRange(caption) : messages::notANumber(caption));
            b.box->setFocus();
            return false;
        }
    }
    return true;
}

void PigSaleEntryWindow::showWeightUnit(const QString& unit)
{
    // The stored unit's own item, so both units stay on offer; a unit the list does not have takes
    // the place of the first item, so that the box shows it and a save keeps it.
    const int item = m_unitCombo->findText(unit, Qt::MatchExactly);
    if (item >= 0) {
        m_unitCombo->setCurrentIndex(item);
    } else {
        m_unitCombo->setItemText(0, unit);
        m_unitCombo->setCurrentIndex(0);
    }
}

void PigSaleEntryWindow::recomputeSaleAmount()
{
    m_amountEdit->setText(saleAmountText(m_weightEdit->text(), m_unitPriceEdit->text()));
}

void PigSaleEntryWindow::recomputeSaleBalance()
{
    m_balanceEdit->setText(saleBalanceText(m_amountEdit->text(), m_feeEdit->text()));
}

void PigSaleEntryWindow::updatePriceUnitLabel()
{
    m_priceUnitLabel->setText(priceUnitText(m_unitCombo->currentText()));
}

void PigSaleEntryWindow::savePigSale()
{
    // Only a finite number in its column's range is stored; the window keeps what was typed.
    if (!numberBoxesStorable())
        return;
    if (!saleBalanceAccepted(m_balanceEdit->text())) {
        errorBox(QStringLiteral("请填写好后再确定!"));
        return;
    }
    if (!m_connection.openHerdDatabase())
        return;
    const ProgramState& state = programState();
    const PigSale sale = saleFromBoxes();
    SaveResult result = SaveResult::refused(SaveRefusal::NotRead);
    if (state.saleEditMode == 0 && state.selectedRecordId == 0) {
        result = SaleStore(m_connection).addSale(sale);
    } else {
        // A field is changed when its box no longer shows what the load put in it.
        const QStringList texts = shownTexts();
        SaleFields changed;
        for (int field = 0; field < texts.size(); ++field) {
            if (texts[field] != m_loadedTexts.value(field))
                changed |= SaleField(1u << field);
        }
        result = SaleStore(m_connection)
                     .changeSale(state.selectedRecordId, m_loaded, sale, withRecomputedSaleFields(changed));
    }
    // A sale that was not stored (a row that could not be written, a sale deleted or changed by
    // another copy while it was open) is not a success: say why and keep the window with everything
    // typed.
    if (!result) {
        errorBox(result.reason() == SaveRefusal::ChangedElsewhere ? messages::changedElsewhere : saleNotStored);
        return;
    }
    successBox(QStringLiteral("添加成功!"));
    emit changeNotices().salesChanged();
    destroyWindow(this);
}

PigSaleEntryWindow* openSaleForModification(int saleId)
{
    ProgramState& state = programState();
    state.saleEditMode = 1;
    state.selectedRecordId = saleId;
    return loadWindow<PigSaleEntryWindow>(WindowMode::Modal);
}
