-- A small demonstration estate: two shopping parades in two towns, four tenancies with their events,
-- transactions for the lettings, and one zoned analysis as the master analysis of unit 3.

INSERT INTO Towns_v (TownCode, Town) VALUES ('TWN001', 'Guildford');
INSERT INTO Towns_v (TownCode, Town) VALUES ('TWN002', 'Reading');
INSERT INTO Towns_v (TownCode, Town) VALUES ('TWN003', 'Basingstoke');

INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO001', 'Harbour Property Holdings Ltd');
INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO002', 'Wessex Retail Investments plc');
INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO003', 'Greenway Bakeries Ltd');
INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO004', 'Tilly''s Coffee House Ltd');
INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO005', 'Marsh & Partners LLP');
INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO006', 'Kestrel Opticians Ltd');
INSERT INTO Company_v (CompanyCode, CompanyName) VALUES ('CO007', 'Our Surveyors');

INSERT INTO Estates_v (Estatecode, Address1, Address2, Address3, Postcode, TownCode, LandlordCode, LandlordName, Archived, TeamCode, Planning)
VALUES ('EST001', '12-20 High Street', 'Guildford', 'Surrey', 'GU1 3AA', 'TWN001', 'CO001', 'Harbour Property Holdings Ltd', 'F', 'RET', 'Class E');
INSERT INTO Estates_v (Estatecode, Address1, Address2, Address3, Postcode, TownCode, LandlordCode, LandlordName, Archived, TeamCode, Planning)
VALUES ('EST002', 'Broad Street Parade', 'Reading', 'Berkshire', 'RG1 2BB', 'TWN002', 'CO002', 'Wessex Retail Investments plc', 'F', 'RET', 'Class E');

INSERT INTO Tenancy_v (EstateCode, TenancyCode, Tenant, TenantName, UnitName, PrintOrder, LeaseStart, LeaseEnd, LeaseLength, RR_period, BreakOwner, LandT1954, FRI, InitialRentFreeInMonths, BreakNoticeInMonths, Specification, Assignment, Underletting, Premium, TenantUsage, Primaryuse, Archived)
VALUES ('EST001', 'TEN001', 'CO003', 'Greenway Bakeries Ltd', 'Unit 1', 1, '2021-03-25T00:00:00.000', '2031-03-24T00:00:00.000', 10, 5, 'Tenant', 'Inside', 'FRI', 3, 6, 'Shell', 'With consent', 'Whole only', 0, 'Bakery', 'Retail', 'F');
INSERT INTO Tenancy_v (EstateCode, TenancyCode, Tenant, TenantName, UnitName, PrintOrder, LeaseStart, LeaseEnd, LeaseLength, RR_period, BreakOwner, LandT1954, FRI, InitialRentFreeInMonths, BreakNoticeInMonths, Specification, Assignment, Underletting, Premium, TenantUsage, Primaryuse, Archived)
VALUES ('EST001', 'TEN002', 'CO004', 'Tilly''s Coffee House Ltd', 'Unit 2', 2, '2019-06-24T00:00:00.000', '2029-06-23T00:00:00.000', 10, 5, 'Mutual', 'Inside', 'IRI', 0, 6, 'Fitted', 'With consent', 'Not permitted', 0, 'Cafe', 'Retail', 'F');
INSERT INTO Tenancy_v (EstateCode, TenancyCode, Tenant, TenantName, UnitName, PrintOrder, LeaseStart, LeaseEnd, LeaseLength, RR_period, BreakOwner, LandT1954, FRI, InitialRentFreeInMonths, BreakNoticeInMonths, Specification, Assignment, Underletting, Premium, TenantUsage, Primaryuse, Archived)
VALUES ('EST001', 'TEN003', 'CO006', 'Kestrel Opticians Ltd', 'Unit 3/4', 3, '2026-05-01T00:00:00.000', '2036-04-30T00:00:00.000', 10, 5, 'Tenant', 'Outside', 'FRI', 6, 6, 'Shell', 'With consent', 'Part with consent', 0, 'Opticians', 'Retail', 'F');
INSERT INTO Tenancy_v (EstateCode, TenancyCode, Tenant, TenantName, UnitName, PrintOrder, LeaseStart, LeaseEnd, LeaseLength, RR_period, BreakOwner, LandT1954, FRI, InitialRentFreeInMonths, BreakNoticeInMonths, Specification, Assignment, Underletting, Premium, TenantUsage, Primaryuse, Archived)
VALUES ('EST002', 'TEN004', 'CO005', 'Marsh & Partners LLP', 'First Floor Suite', 1, '2023-09-29T00:00:00.000', '2028-09-28T00:00:00.000', 5, 0, 'None', 'Outside', 'Service charge', 0, 0, 'Fitted', 'Not permitted', 'Not permitted', 0, 'Offices', 'Office', 'F');

INSERT INTO Events_v (EventCode, Estatecode, Tenancycode, EventDate, EventType, Newrent, Completed, DateCompleted)
VALUES ('EVT001', 'EST001', 'TEN001', '2021-03-25T00:00:00.000', 'Lease Start', 38500, 'T', '2021-03-25T00:00:00.000');
INSERT INTO Events_v (EventCode, Estatecode, Tenancycode, EventDate, EventType, Newrent, Completed)
VALUES ('EVT002', 'EST001', 'TEN001', '2026-03-25T00:00:00.000', 'Rent Review', 0, 'F');
INSERT INTO Events_v (EventCode, Estatecode, Tenancycode, EventDate, EventType, Newrent, Completed, DateCompleted)
VALUES ('EVT003', 'EST001', 'TEN002', '2019-06-24T00:00:00.000', 'Lease Start', 29000, 'T', '2019-06-24T00:00:00.000');
INSERT INTO Events_v (EventCode, Estatecode, Tenancycode, EventDate, EventType, Newrent, Completed, DateCompleted)
VALUES ('EVT004', 'EST001', 'TEN002', '2024-06-24T00:00:00.000', 'Rent Review', 31500, 'T', '2024-09-02T00:00:00.000');
INSERT INTO Events_v (EventCode, Estatecode, Tenancycode, EventDate, EventType, Newrent, Completed)
VALUES ('EVT005', 'EST001', 'TEN003', '2026-05-01T00:00:00.000', 'Lease Start', 52500, 'F');
INSERT INTO Events_v (EventCode, Estatecode, Tenancycode, EventDate, EventType, Newrent, Completed, DateCompleted)
VALUES ('EVT006', 'EST002', 'TEN004', '2023-09-29T00:00:00.000', 'Lease Start', 41000, 'T', '2023-09-29T00:00:00.000');

INSERT INTO AccTransactions_v (TransactionCode, EventType, EventDate, NewRent, OldRent, TenancyCode, EstateCode, PrintOrder, IsBudgetRent, LandlordAtThatTimeCode, TenantAtThatTimeCode, LandlordAgentCode, TenantAgentCode, Source)
VALUES ('TRN001', 'Letting', '2026-05-01T00:00:00.000', 52500, 0, 'TEN003', 'EST001', 3, 'F', 'CO001', 'CO006', 'CO007', 'CO005', 'Agreed terms');
INSERT INTO AccTransactions_v (TransactionCode, EventType, EventDate, NewRent, OldRent, TenancyCode, EstateCode, PrintOrder, IsBudgetRent, LandlordAtThatTimeCode, TenantAtThatTimeCode, Source)
VALUES ('TRN002', 'Rent Review', '2024-06-24T00:00:00.000', 31500, 29000, 'TEN002', 'EST001', 2, 'F', 'CO001', 'CO004', 'Settlement');

INSERT INTO AccMaster_v (AccommodationCode, TransactionCode, TenancyCode, AccType, Description, AccommodationDate, ZoneARate, ERVSay, MasterAnalysis, LockITZA, RoundITZA, ReviewClause, FloorType, ImperialOrMetric, RentFreeInMonths, RentFreeMonthsFloat, FitOutMonths, FitOutPeriodExplicit, LandlordAgentCode, TenantAgentCode, Notes)
VALUES ('ACC001', 'TRN001', 'TEN003', 'Z', 'Agreed letting', '2026-04-20T10:30:00.000', 74.19354838709677, 52500, 'T', 'T', 'F', 'S', 'N', 'I', 6, 6, 0, 'F', 'CO007', 'CO005', 'Terms agreed with the tenant''s agent; 10 years, tenant break at year 5.');
INSERT INTO AccZones_v (ZoneCode, AccommodationCode, TenancyCode, EstateCode, ZoneName, ZoneSize, ZoneWeighting, ZoneIndex)
VALUES ('ZON001', 'ACC001', 'TEN003', 'EST001', 'Zone A', 400, 1, 0);
INSERT INTO AccZones_v (ZoneCode, AccommodationCode, TenancyCode, EstateCode, ZoneName, ZoneSize, ZoneWeighting, ZoneIndex)
VALUES ('ZON002', 'ACC001', 'TEN003', 'EST001', 'Zone B', 400, 0.5, 1);
INSERT INTO AccZones_v (ZoneCode, AccommodationCode, TenancyCode, EstateCode, ZoneName, ZoneSize, ZoneWeighting, ZoneIndex)
VALUES ('ZON003', 'ACC001', 'TEN003', 'EST001', 'Remainder', 250, 0.25, 2);
INSERT INTO AccAncillary_v (AncillaryCode, AccommodationCode, TenancyCode, EstateCode, AncillaryName, AncillaryArea, AncillaryPSF, Weighting, AncillaryIndex, Usage)
VALUES ('ANC001', 'ACC001', 'TEN003', 'EST001', 'First floor sales', 350, 0, 0.1, 0, 'Sales');
INSERT INTO AccMisc_v (AccMiscCode, AccommodationCode, Description, Rent)
VALUES ('MSC001', 'ACC001', 'Advertising hoarding', 750);
