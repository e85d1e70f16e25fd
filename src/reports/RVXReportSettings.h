#pragma once

// The report settings of the program's settings file: what the program settings keep, the discount rate
// read from them, and the report designer's password, kept only as a salted hash.

#include "desktop/RVXProgramSettings.h"

#include <QString>

class TRVXReportSettings : public TRVXProgramSettings
{
public:
    using TRVXProgramSettings::TRVXProgramSettings;

    // The calculator's discount rate, in percent (7 when never set or not a rate).
    double DiscountRatePercent() const;

    // True when the text, upper-cased, is the designer password ("MARBLE" until one is set).
    bool IsDesignerPassword(const QString& iEntered) const;
    // Keeps the hash of the upper-cased password; throws TRVXError when it cannot be hashed.
    void SetDesignerPassword(const QString& iPassword);
};
