#pragma once

// The columns of the estate table (cdEstateData), the row of the join of the town, estate and
// tenancy views of the property database: the town's name, the estate view's columns, then the
// tenancy view's columns, where a name the estate view already has carries the suffix _1.
//
// Listed are the columns the program reads and those that mark the ends of each view. The views'
// other columns are passed to the "EstateData" report pipeline as they come; they join this list
// when the database views are defined.

#include "data/RVXDataTable.h"

inline QList<TRVXColumnDef> EstateDataColumns()
{
    return {
        TextColumn("Town", 50),
        // the estate view
        TextColumn("Estatecode", 15),
        TextColumn("Address1", 100),
        TextColumn("LandlordCode", 15),
        TextColumn("LandlordName", 100),
        FlagColumn("Archived"),
        MemoColumn("Notes"),
        TextColumn("ExternalReference", 50),
        TextColumn("TeamCode", 15),
        TextColumn("Planning", 255),
        TextColumn("FacilitiesManagerStaffCode", 15),
        // the tenancy view
        TextColumn("EstateCode_1", 15),
        TextColumn("Tenant", 15),
        TextColumn("UnitName", 100),
        FloatColumn("PrintOrder"),
        DateTimeColumn("LeaseStart"),
        DateTimeColumn("LeaseEnd"),
        FloatColumn("LeaseLength"),
        FloatColumn("RR_period"),
        TextColumn("BreakOwner", 20),
        TextColumn("LandT1954", 10),
        TextColumn("FRI", 50),
        MemoColumn("ReviewNotes"),
        MemoColumn("BreakTerms"),
        MemoColumn("UserClause"),
        FloatColumn("InitialRentFreeInMonths"),
        FloatColumn("BreakNoticeInMonths"),
        TextColumn("Specification", 50),
        TextColumn("Planning_1", 50),
        TextColumn("Assignment", 50),
        TextColumn("Underletting", 50),
        FloatColumn("Premium"),
        TextColumn("TenantUsage", 50),
        FloatColumn("RPICap"),
        FloatColumn("RPICollar"),
        TextColumn("Primaryuse", 50),
        FlagColumn("Archived_1"),
        MemoColumn("Notes_1"),
        TextColumn("ExternalReference_1", 50),
        TextColumn("TeamCode_1", 15),
        TextColumn("TenantName", 100),
    };
}
