-- PostgreSQL: the database itself refuses a second master analysis of a tenancy.
CREATE UNIQUE INDEX AccMaster_OneMaster ON AccMaster (TenancyCode) WHERE MasterAnalysis = 'T' AND TenancyCode <> '';
