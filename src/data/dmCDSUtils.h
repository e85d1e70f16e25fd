#pragma once

// Table operations shared by the data layer; class-level, they need no instance.

class TRVXDataTable;

class TdmdCDSUtils
{
public:
    // Makes the table empty, open, with exactly its declared columns.
    static void cp_CloseAndCreateDataset(TRVXDataTable& ACDS);
    // Posts a row being edited or added, then sends the pending changes to the table's provider as one
    // batch (one database transaction); the first error is raised, the batch is taken back and every
    // change stays pending. A closed table, or one
    // without a provider, sends nothing.
    static void cp_SaveDataset(TRVXDataTable& ACDS);
};
