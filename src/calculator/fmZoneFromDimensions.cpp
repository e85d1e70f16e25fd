/*
 * Turns a shop's typed width and depth into zone rows and lists them as the user types. Input
 * collects the widgets' texts into a TZoneFromDimensionsInput. ZoneRowsFromInput reads those texts
 * with TypedNumber, sets the zone depth and remainder weighting, and calls AutoZoneRows. Refresh
 * runs this on every change, fills the list, shows any message and enables OK only when rows come
 * back, and fRows holds those rows for the caller.
 */
#include "calculator/fmZoneFromDimensions.h"

#include "analysis/RVXAccommodation.h"
#include "objects/RVXDisplayFormat.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr double kMetresPerFoot = 0.3048;

// A typed number in the user's way of writing or the plain one; NaN for anything else, so that the
// zoning names the box.
double TypedNumber(const QString& iText)
{
    const QString text = iText.trimmed();
    bool ok = false;
    // Tries the user's locale first, then the plain C form; the text is trimmed, so " 12 " reads
    // as 12 and empty text gives NaN.
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = text.toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

double Dimension(double iFeet, double iInches, bool iMetric)
{
    // Inches count as twelfths of a foot: 12 ft 6 in is 12.5 ft, or 3.81 m in a metric analysis.
    const double feet = iFeet + iInches / 12;
    return iMetric ? feet * kMetresPerFoot : feet;
}

QString DimensionText(double iValue)
{
    // Uses up to six significant digits; zero or less gives empty text, so a missing dimension
    // leaves the box empty and the dialog waits for it.
    return iValue > 0 ? QLocale().toString(iValue, 'g', 6) : QString();
}

QString DivisorText(double iDivisor)
{
    // A divisor of 16 shows as "A/16".
    return QStringLiteral("A/") + QLocale().toString(iDivisor, 'g', 6);
}

} // namespace

std::optional<QList<TRVXAutoZoneRow>> ZoneRowsFromInput(const TZoneFromDimensionsInput& iInput, QString& oError)
{
    TRVXZoningConvention convention;
    switch (iInput.DepthPreset) {
    case 0:
        convention.ZoneDepth = DefaultZoneDepth(iInput.Metric);
        break;
    case 1:
        convention.ZoneDepth = ThirtyFootZoneDepth(iInput.Metric);
        break;
    // Covers the custom preset and any other index, such as -1 from an empty combo box; custom
    // text that is not a number reaches AutoZoneRows as NaN.
    default:
        convention.ZoneDepth = TypedNumber(iInput.CustomZoneDepth);
        break;
    }
    convention.Zones = iInput.Zones;
    // When halving is chosen, the divisor text is never read and the convention keeps its own
    // divisor.
    if (!iInput.HalvingRemainder) {
        convention.RemainderDivisor = TypedNumber(iInput.RemainderDivisor);
        // 0 would mean the next halving to the zoning: a divisor typed as 0 is refused like any other.
        if (!(convention.RemainderDivisor > 0)) {
            // The negated test also catches NaN, so "abc", "-2" and "0" all give this message.
            oError = QStringLiteral("The remainder's divisor must be a number above 0.");
            return std::nullopt;
        }
    }
    // Width and depth are only read after the options are checked, so a refused divisor is
    // reported ahead of any problem with them.
    return AutoZoneRows(TypedNumber(iInput.Width), TypedNumber(iInput.Depth), convention, oError);
}

double AnalysisShopWidth(const TRVXAccommodationList& iAnalysis)
{
    return Dimension(iAnalysis.ShopIntWidthFeet(), iAnalysis.ShopIntWidthInches(), iAnalysis.DimensionsAreMetric());
}

double AnalysisShopDepth(const TRVXAccommodationList& iAnalysis)
{
    return Dimension(iAnalysis.ShopDepthFeet(), iAnalysis.ShopDepthInches(), iAnalysis.DimensionsAreMetric());
}

TZoneFromDimensionsForm::TZoneFromDimensionsForm(const TRVXAccommodationList& iAnalysis, QWidget* iParent)
    : QDialog(iParent), fMetric(iAnalysis.DimensionsAreMetric())
{
    setObjectName(QStringLiteral("ZoneFromDimensionsForm"));
    setWindowTitle(tr("Zone from Dimensions"));
    // The unit follows the analysis and stays fixed for the life of the dialog.
    const QString unit = fMetric ? tr("m") : tr("ft");

    // Every text box re-zones on each change; the starting text is set before the connection is
    // made, so creating the box runs no Refresh.
    const auto lineEdit = [this](const char* iName, const QString& iText) {
        auto* edit = new QLineEdit(iText, this);
        edit->setObjectName(QLatin1String(iName));
        edit->setFixedWidth(90);
        connect(edit, &QLineEdit::textChanged, this, &TZoneFromDimensionsForm::Refresh);
        return edit;
    };
    const auto withUnit = [this](QWidget* iEditor, const QString& iUnit) {
        auto* row = new QHBoxLayout;
        row->addWidget(iEditor);
        row->addWidget(new QLabel(iUnit, this));
        row->addStretch(1);
        return row;
    };

    edWidth = lineEdit("edWidth", DimensionText(AnalysisShopWidth(iAnalysis)));
    edDepth = lineEdit("edDepth", DimensionText(AnalysisShopDepth(iAnalysis)));
    cbxZoneDepth = new QComboBox(this);
    cbxZoneDepth->setObjectName(QStringLiteral("cbxZoneDepth"));
    cbxZoneDepth->addItems({tr("20 ft / 6.1 m"), tr("30 ft / 9.14 m"), tr("Custom")});
    edCustomZoneDepth = lineEdit("edCustomZoneDepth", QString());
    edZones = new QSpinBox(this);
    edZones->setObjectName(QStringLiteral("edZones"));
    edZones->setRange(1, 26);
    // Starts at three zones, the same as the input's default.
    edZones->setValue(3);
    edZones->setFixedWidth(90);

    auto* halving = new QRadioButton(tr("Next halving"), this);
    halving->setObjectName(QStringLiteral("rbHalving"));
    auto* divisor = new QRadioButton(tr("A/"), this);
    divisor->setObjectName(QStringLiteral("rbDivisor"));
    fRemainderButtons = new QButtonGroup(this);
    // Input tests these ids: only id 1 means the divisor, so having no button checked counts as
    // halving.
    fRemainderButtons->addButton(halving, 0);
    fRemainderButtons->addButton(divisor, 1);
    halving->setChecked(true);
    edRemainderDivisor = lineEdit("edRemainderDivisor", QStringLiteral("16"));
    edRemainderDivisor->setFixedWidth(60);
    auto* remainder = new QHBoxLayout;
    remainder->addWidget(halving);
    remainder->addSpacing(12);
    remainder->addWidget(divisor);
    remainder->addWidget(edRemainderDivisor);
    remainder->addStretch(1);

    auto* zoneDepth = new QHBoxLayout;
    zoneDepth->addWidget(cbxZoneDepth);
    zoneDepth->addWidget(edCustomZoneDepth);
    zoneDepth->addWidget(new QLabel(unit, this));
    zoneDepth->addStretch(1);

    // A row whose field is a layout gets no buddy of its own: its label is given one, so that its
    // shortcut works and shows as such.
    const auto buddyLabel = [this](const QString& iText, QWidget* iBuddy) {
        auto* label = new QLabel(iText, this);
        label->setBuddy(iBuddy);
        return label;
    };
    auto* form = new QFormLayout;
    form->addRow(buddyLabel(tr("Internal &width"), edWidth), withUnit(edWidth, unit));
    form->addRow(buddyLabel(tr("&Depth"), edDepth), withUnit(edDepth, unit));
    form->addRow(buddyLabel(tr("&Zone depth"), cbxZoneDepth), zoneDepth);
    form->addRow(tr("Zones before the &remainder"), edZones);
    form->addRow(tr("Remainder weighting"), remainder);

    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    QPalette red = lblError->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    lblError->setPalette(red);

    lvRows = new QTreeWidget(this);
    lvRows->setObjectName(QStringLiteral("lvRows"));
    lvRows->setRootIsDecorated(false);
    lvRows->setHeaderLabels({tr("Zone"), fMetric ? tr("Area (m²)") : tr("Area (sq ft)"), tr("Weighting")});
    lvRows->header()->setStretchLastSection(false);
    lvRows->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvRows->setMinimumHeight(140);

    fButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    fButtons->setObjectName(QStringLiteral("bbButtons"));
    connect(fButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(fButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblError);
    layout->addWidget(lvRows, 1);
    layout->addWidget(fButtons);

    // These signals are connected only after every widget exists, because addItems and setValue
    // above have already emitted them, and a Refresh at that point would have used lblError,
    // lvRows and fButtons before they were created.
    connect(cbxZoneDepth, qOverload<int>(&QComboBox::currentIndexChanged), this, &TZoneFromDimensionsForm::Refresh);
    connect(edZones, qOverload<int>(&QSpinBox::valueChanged), this, &TZoneFromDimensionsForm::Refresh);
    // idClicked fires only on clicks, not for the setChecked call above.
    connect(fRemainderButtons, &QButtonGroup::idClicked, this, &TZoneFromDimensionsForm::Refresh);
    // The first Refresh lists rows from the prefilled dimensions, and the height is then fitted to
    // the content.
    Refresh();
    resize(420, sizeHint().height());
}

TZoneFromDimensionsInput TZoneFromDimensionsForm::Input() const
{
    TZoneFromDimensionsInput input;
    input.Metric = fMetric;
    input.Width = edWidth->text();
    input.Depth = edDepth->text();
    input.DepthPreset = cbxZoneDepth->currentIndex();
    input.CustomZoneDepth = edCustomZoneDepth->text();
    input.Zones = edZones->value();
    input.HalvingRemainder = fRemainderButtons->checkedId() != 1;
    input.RemainderDivisor = edRemainderDivisor->text();
    return input;
}

void TZoneFromDimensionsForm::Refresh()
{
    const TZoneFromDimensionsInput input = Input();
    // Each box is enabled only while its option is chosen, and its text is kept either way.
    edCustomZoneDepth->setEnabled(input.DepthPreset == 2);
    edRemainderDivisor->setEnabled(!input.HalvingRemainder);
    QString error;
    const auto rows = ZoneRowsFromInput(input, error);
    // A refused input leaves fRows empty, so Rows never returns rows from an earlier input.
    fRows = rows.value_or(QList<TRVXAutoZoneRow>());
    // A width or depth not typed yet is no mistake: the dialog waits for it without a message.
    const bool waiting = input.Width.trimmed().isEmpty() || input.Depth.trimmed().isEmpty();
    // Example: an empty depth shows no message and leaves OK disabled, while an unreadable depth
    // shows the message ZoneRowsFromInput returned.
    lblError->setText(rows || waiting ? QString() : error);
    lblError->setVisible(!rows && !waiting);
    fButtons->button(QDialogButtonBox::Ok)->setEnabled(rows.has_value());
    // The list is rebuilt from scratch on every change.
    lvRows->clear();
    for (const TRVXAutoZoneRow& row : std::as_const(fRows)) {
        auto* item =
            new QTreeWidgetItem(lvRows, {row.Name, FormatNumberStyle(row.Area, 1), DivisorText(row.Denominator)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
}
