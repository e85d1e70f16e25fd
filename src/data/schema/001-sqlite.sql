-- SQLite: the tables take the views' names.
ALTER TABLE AccTransactions RENAME TO AccTransactions_v;
ALTER TABLE AccMaster RENAME TO AccMaster_v;
ALTER TABLE AccZones RENAME TO AccZones_v;
ALTER TABLE AccAncillary RENAME TO AccAncillary_v;
ALTER TABLE AccDisab RENAME TO AccDisab_v;
ALTER TABLE AccSpecifications RENAME TO AccSpecifications_v;
ALTER TABLE AccMisc RENAME TO AccMisc_v;
ALTER TABLE Events RENAME TO Events_v;
ALTER TABLE Estates RENAME TO Estates_v;
ALTER TABLE Tenancy RENAME TO Tenancy_v;
ALTER TABLE Towns RENAME TO Towns_v;
ALTER TABLE Company RENAME TO Company_v;
