-- At most one master analysis per tenancy: where earlier saves left several, the one with the lowest code
-- (the one the tenancy list showed) stays the master; the others get a new row version, so that a copy
-- read before the upgrade is not saved over them unseen.
UPDATE AccMaster_v SET MasterAnalysis = 'F', ShopwiseRowVersion = 'schema-2' WHERE MasterAnalysis = 'T' AND TenancyCode <> '' AND AccommodationCode NOT IN (SELECT MIN(AccommodationCode) FROM AccMaster_v WHERE MasterAnalysis = 'T' AND TenancyCode <> '' GROUP BY TenancyCode);
