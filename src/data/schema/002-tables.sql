-- At most one master analysis per tenancy: where earlier saves left several, the one with the highest
-- code stays the master.
UPDATE AccMaster_v SET MasterAnalysis = 'F' WHERE MasterAnalysis = 'T' AND TenancyCode IS NOT NULL AND AccommodationCode NOT IN (SELECT MAX(AccommodationCode) FROM AccMaster_v WHERE MasterAnalysis = 'T' AND TenancyCode IS NOT NULL GROUP BY TenancyCode);
