#pragma once

#include "calculator/frAccomDataFrame.h"

class QLineEdit;
class QStandardItemModel;
class TRVXAccommodationList;
class TRVXAccSpecification;
class TRVXChoiceEdit;

// A line of specification: a specification chosen from the built-in table (or typed) and a description.
class TSpecificationsFrame : public TAccomDataFrame
{
    Q_OBJECT

public:
    explicit TSpecificationsFrame(QWidget* iParent = nullptr);

    // Cell widths after the building-feature choice: description.
    static QList<int> CellWidths();
    // The built-in table: SpecTypeCode, Specification and SortIndex, in SortIndex order.
    static QStandardItemModel* SpecificationTable();
    // The table's column of feature names ("Specification"), in SortIndex order: what the drop-down offers.
    static const QStringList& SpecificationChoices();

    void SetSpecification(TRVXAccSpecification* iSpec, TRVXAccommodationList* AList);
    TRVXAccSpecification* Spec() const { return fSpec; }

    void DeleteAccObject() override;
    bool IsBlankFrame() const override;
    QString AccObjectName() const override;
    QString DragKind() const override { return QStringLiteral("SpecFrame"); }
    void MoveAccObjectTo(TAccomDataFrame* iTarget) override;

    void FocusDescriptionEdit();

private:
    void StoreSpecification();

    TRVXAccommodationList* fList = nullptr;
    TRVXAccSpecification* fSpec = nullptr;

    TRVXChoiceEdit* cmbSpecs;
    QLineEdit* edDesc;
};
