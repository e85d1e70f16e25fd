/*
 * Registers every analysis class with the process-wide class registry under its string key, once
 * per process. The registrations run inside the initialiser of a function-local static, so the
 * first call does the work and later calls only return.
 */
#include "analysis/RVXAnalysisRegistry.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAddress.h"
#include "objects/RVXClassRegistry.h"

void RegisterAnalysisClasses()
{
    static const bool registered = [] {
        TRVXClassRegistry& registry = TRVXClassRegistry::Instance();
        // The quoted string, not the C++ type, is the key a class is bound to.
        registry.Register<TRVXAccommodation>(QStringLiteral("TRVXAccommodation"));
        registry.Register<TRVXAccommodationList>(QStringLiteral("TRVXAccommodationList"));
        registry.Register<TRVXZonedAccommodation>(QStringLiteral("TRVXZonedAccommodation"));
        registry.Register<TRVXAddress>(QStringLiteral("TRVXAddress"));
        registry.Register<TRVXAccAdjustment>(QStringLiteral("TRVXAccAdjustment"));
        registry.Register<TRVXAncillaryAccommodation>(QStringLiteral("TRVXAncillaryAccommodation"));
        registry.Register<TRVXOtherAccommodation>(QStringLiteral("TRVXOtherAccommodation"));
        registry.Register<TRVXBasicAccommodation>(QStringLiteral("TRVXBasicAccommodation"));
        registry.Register<TRVXAccSpecification>(QStringLiteral("TRVXAccSpecification"));
        registry.Register<TRVXAccTransaction>(QStringLiteral("TRVXAccTransaction"));
        registry.Register<TRVXAccTransactionManager>(QStringLiteral("TRVXAccTransactionManager"));
        return true;
    }();
    // Keeps the flag from drawing an unused-variable warning; its only job is to trigger the
    // lambda.
    Q_UNUSED(registered);
}
