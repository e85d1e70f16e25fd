/*
 * Implements the two report settings that need code: the discount rate is parsed from its stored
 * text, and the designer password is checked and stored through libsodium's password hashing. Both
 * password methods start the library first and upper-case the text before hashing, so a password
 * typed in any case gives the same bytes.
 */
#include "reports/RVXReportSettings.h"

#include "analytics/RVXNetEffectiveRent.h"
#include "objects/RVXError.h"

#include <sodium.h>

namespace {

// The salted hash of the default designer password, "MARBLE": the program carries no password in clear.
const char* const kDefaultPasswordHash =
    "$argon2id$v=19$m=65536,t=2,p=1$XmKak5bukWB5FmrItlJpqQ$IGgVyvozrOLl9mBio3aCVtfJr9sLye0SqiAzATwbhRc";

void InitialiseSodium()
{
    // sodium_init returns 0 on the first start and 1 when the library is already started, so
    // calling it before every hash is harmless; only a negative result is a failure.
    if (sodium_init() < 0)
        throw TRVXError(QStringLiteral("The password library could not be started."));
}

} // namespace

double TRVXReportSettings::DiscountRatePercent() const
{
    return DiscountRatePercentFromSetting(DiscountRateText());
}

bool TRVXReportSettings::IsDesignerPassword(const QString& iEntered) const
{
    InitialiseSodium();
    const QByteArray stored = DesignerPasswordHash();
    // An empty stored hash means none was ever set, so the built-in hash is checked instead;
    // crypto_pwhash_str_verify reads the algorithm, cost limits and salt from the hash string
    // itself.
    const QByteArray hash = stored.isEmpty() ? QByteArray(kDefaultPasswordHash) : stored;
    const QByteArray entered = iEntered.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), entered.constData(), static_cast<size_t>(entered.size())) == 0;
}

void TRVXReportSettings::SetDesignerPassword(const QString& iPassword)
{
    InitialiseSodium();
    const QByteArray password = iPassword.toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The interactive cost limits keep hashing quick enough for a dialog; the result is a
    // NUL-terminated string holding algorithm, limits and salt, which QByteArray(hash) takes
    // whole.
    if (crypto_pwhash_str(hash, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw TRVXError(QStringLiteral("The password could not be kept: the system is short of memory."));
    SetDesignerPasswordHash(QByteArray(hash));
}
