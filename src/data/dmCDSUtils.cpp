/*
 * Resets a table to empty and open, and saves one by posting its open edit and sending pending
 * changes through its own provider.
 */
#include "data/dmCDSUtils.h"

#include "data/RVXDataTable.h"

void TdmdCDSUtils::cp_CloseAndCreateDataset(TRVXDataTable& ACDS)
{
    ACDS.Close();
    ACDS.CreateDataSet();
}

void TdmdCDSUtils::cp_SaveDataset(TRVXDataTable& ACDS)
{
    if (!ACDS.Active())
        return;
    if (ACDS.State() == tsEdit || ACDS.State() == tsInsert)
        ACDS.Post();
    if (ACDS.ChangeCount() > 0 && ACDS.Provider())
        ACDS.SendPendingChanges(*ACDS.Provider());
}
