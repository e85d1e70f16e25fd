#pragma once

// The get-started wizard: a small dialog where the user picks the kind of analysis and how many zones,
// adjustments and areas it begins with, or picks a template instead. It only fills a TZoneAWizard; the
// main window builds the analysis from it.

#include "analysis/RVXAccommodation.h"

#include <QFrame>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The wizard's answer, with the values the wizard starts from.
struct TZoneAWizard
{
    TRVXAccommodationType AnalysisType = accZoned;
    int ZoneCount = 1; // 0: one zone named Ground Floor with the ITZA entered by hand
    int GFAdjustmentCount = 0;
    int AncillaryCount = 0; // ancillary areas (zoned) or areas (overall models)
    int OtherAdjCount = 0;
    int BasicAccCount = 0; // basic areas (offices, industrial)
    QString TemplateName;  // a template chosen instead of the counts
    bool Cancelled = false;
};

class TGetStartedFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TGetStartedFrame(QWidget* iParent = nullptr);

    // Shows the wizard modally over the main window and returns what the user chose. Without a template
    // list the template box is empty and disabled.
    static TZoneAWizard ShowAsModalForm(const QStringList* ATemplateList);

    void SetTemplateNames(const QStringList* ATemplateList);
    // The record as the main window needs it: counts that do not apply to the chosen model are cleared.
    void GetWizardResult(TZoneAWizard& oResult) const;

Q_SIGNALS:
    // "Enter analysis details..." was pressed, or a template chosen.
    void GetStartedClicked();
    void CancelClicked();

private:
    QGroupBox* MakeCountGroup(const char* iName, const QString& iCaption, const char* iButtonPrefix,
                              const QList<int>& iTags, int iDown, QButtonGroup*& oButtons);
    void gbxKindOfAnalysisClick(int iIndex);
    void gbxGroundFloorClick(int iTag);
    void gbxGFAdjustmentsClick(int iTag);
    void gbxAncillaryClick(int iTag);
    void gbxOtherAdjustmentsClick(int iTag);
    void lstTemplatesClick(QListWidgetItem* iItem);
    void btnCancelClick();
    static void EnableGroup(QGroupBox* ioGroup, bool iEnabled);

    TZoneAWizard fResult;

    QLabel* lblGetStarted;
    QGroupBox* gbxKindOfAnalysis;
    QButtonGroup* fKindButtons;
    QGroupBox* gbxTemplates;
    QListWidget* lstTemplates;
    QGroupBox* gbxGroundFloor;
    QButtonGroup* fZoneButtons;
    QGroupBox* gbxGFAdjustments;
    QButtonGroup* fGFAdjustmentButtons;
    QGroupBox* gbxAncillary;
    QButtonGroup* fAncillaryButtons;
    QGroupBox* gbxOtherAdjustments;
    QButtonGroup* fOtherAdjustmentButtons;
    QLabel* lblReassure;
    QPushButton* btnGetStarted;
    QPushButton* btnCancel;
};
