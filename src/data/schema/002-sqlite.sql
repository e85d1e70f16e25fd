-- SQLite: the database itself refuses a second master analysis of a tenancy.
CREATE UNIQUE INDEX AccMaster_OneMaster ON AccMaster_v (TenancyCode) WHERE MasterAnalysis = 'T' AND TenancyCode <> '';
