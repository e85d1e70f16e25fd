-- SQLite: the database itself refuses a second master analysis of a tenancy (on the table
-- that holds the analyses' view, named by the upgrade).
CREATE UNIQUE INDEX AccMaster_OneMaster ON ${AnalysisTable} (TenancyCode) WHERE MasterAnalysis = 'T' AND TenancyCode <> '';
