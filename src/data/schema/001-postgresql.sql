-- PostgreSQL: the views over the tables (simple views, so every column can be written through them).
CREATE VIEW AccTransactions_v AS SELECT * FROM AccTransactions;
CREATE VIEW AccMaster_v AS SELECT * FROM AccMaster;
CREATE VIEW AccZones_v AS SELECT * FROM AccZones;
CREATE VIEW AccAncillary_v AS SELECT * FROM AccAncillary;
CREATE VIEW AccDisab_v AS SELECT * FROM AccDisab;
CREATE VIEW AccSpecifications_v AS SELECT * FROM AccSpecifications;
CREATE VIEW AccMisc_v AS SELECT * FROM AccMisc;
CREATE VIEW Events_v AS SELECT * FROM Events;
CREATE VIEW Estates_v AS SELECT * FROM Estates;
CREATE VIEW Tenancy_v AS SELECT * FROM Tenancy;
CREATE VIEW Towns_v AS SELECT * FROM Towns;
CREATE VIEW Company_v AS SELECT * FROM Company;
