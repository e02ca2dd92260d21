/*
 * Checks cRecordset in both of its types over a small Vehicles table. A snapshot keeps the rows it
 * read at open and refuses every change. A dynaset follows its rows by rowid: it sees another
 * connection's updates and deletes when it next positions on a row, and it writes AddNew and Edit
 * buffers back through Update under optimistic locking. The fixture opens m_db for the recordsets
 * and m_other on the same file to act as a second user, and also to read back what Update wrote.
 */
#include "platform/db/cDatabase.h"
#include "tests/platform/db/DbTestFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Row 2 has a Null DriverNumber and Active '0', and row 3 a Null Active and the digit-only text
// Serial '300'. Drivers allows a join, Keyless has no rowid, and ActiveVehicles is a view, so the
// read-only dynaset cases have their inputs.
const QString kDdl = QStringLiteral(
    "CREATE TABLE Vehicles (VehicleNumber INTEGER PRIMARY KEY, VehicleIdentifier TEXT COLLATE NOCASE UNIQUE,"
    " Serial TEXT, DriverNumber INTEGER, Active TEXT DEFAULT '1');"
    "INSERT INTO Vehicles VALUES (1, 'Truck 1', 'A100', 10, '1'), (2, 'Van', 'B200', NULL, '0'),"
    " (3, 'truck 3', '300', 12, NULL);"
    "CREATE TABLE Drivers (DriverNumber INTEGER PRIMARY KEY, Name TEXT);"
    "INSERT INTO Drivers VALUES (10, 'Ann'), (12, 'Cy');"
    "CREATE TABLE Keyless (Code TEXT PRIMARY KEY, Label TEXT) WITHOUT ROWID;"
    "INSERT INTO Keyless VALUES ('a', 'x');"
    "CREATE VIEW ActiveVehicles AS SELECT * FROM Vehicles WHERE Active = '1';");

class RecordsetTest : public dbtest::FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFile(QStringLiteral("tracking.db"), kDdl));
        ASSERT_TRUE(m_db.Open(m_path, dbtest::kPassword));
        ASSERT_TRUE(m_other.Open(m_path, dbtest::kPassword));
    }
    // Opens a dynaset on the fixture's first connection with the given bound values.
    std::unique_ptr<cRecordset> Dynaset(const QString& sql, const Params& params = {})
    {
        return m_db.OpenRecordset(sql, RecordsetType::Dynaset, params);
    }
    cDatabase m_db;
    cDatabase m_other;   // a second connection to the same file
};

TEST_F(RecordsetTest, SnapshotNavigationAndFields)
{
    auto rs = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Vehicles ORDER BY VehicleNumber"));
    ASSERT_TRUE(rs);
    // Snapshot is the type when none is given.
    EXPECT_EQ(rs->Type(), RecordsetType::Snapshot);
    EXPECT_FALSE(rs->Updatable());
    EXPECT_FALSE(rs->AtBOF());
    EXPECT_FALSE(rs->AtEOF());
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    EXPECT_EQ(rs->FieldCount(), 5);
    EXPECT_EQ(rs->FieldName(1), QStringLiteral("VehicleIdentifier"));
    // Field names are matched without regard to case, and an unknown name gives -1.
    EXPECT_EQ(rs->FieldIndex(QStringLiteral("vehicleidentifier")), 1);
    EXPECT_EQ(rs->FieldIndex(QStringLiteral("Nope")), -1);
    EXPECT_EQ(rs->Field(QStringLiteral("VEHICLEIDENTIFIER")).toString(), QStringLiteral("Truck 1"));
    // operator[] reads the same value as Field.
    EXPECT_EQ((*rs)[QStringLiteral("DriverNumber")].toLongLong(), 10);
    EXPECT_EQ(rs->Field(0).toLongLong(), 1);

    // Unknown field: invalid value and 3265.
    EXPECT_FALSE(rs->Field(QStringLiteral("Nope")).isValid());
    EXPECT_EQ(rs->LastErrorNumber(), kErrItemNotFound);

    ASSERT_TRUE(rs->MoveNext());
    EXPECT_TRUE(rs->IsNull(QStringLiteral("DriverNumber")));
    // Text of a Null field is an empty QString; Text of a number is its decimal form.
    EXPECT_EQ(rs->Text(QStringLiteral("DriverNumber")), QString());
    EXPECT_EQ(rs->Text(QStringLiteral("VehicleNumber")), QStringLiteral("2"));
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_FALSE(rs->MoveNext());  // onto EOF: no error
    EXPECT_TRUE(rs->AtEOF());
    EXPECT_EQ(rs->LastErrorNumber(), kErrNone);
    // AbsolutePosition is -1 once past the last row.
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_FALSE(rs->Field(QStringLiteral("Serial")).isValid());
    EXPECT_EQ(rs->LastErrorNumber(), kErrNoCurrentRecord);
    EXPECT_FALSE(rs->MoveNext());  // from EOF: error
    EXPECT_EQ(rs->LastErrorNumber(), kErrNoCurrentRecord);

    ASSERT_TRUE(rs->MoveLast());
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 3);
    ASSERT_TRUE(rs->MovePrevious());
    ASSERT_TRUE(rs->MovePrevious());
    // Moving back from the first row lands on BOF and returns false.
    EXPECT_FALSE(rs->MovePrevious());
    EXPECT_TRUE(rs->AtBOF());
    EXPECT_FALSE(rs->AtEOF());
    ASSERT_TRUE(rs->Move(1));
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 2);
    // From position 1, a move of 3 would reach position 4, past the last position 2, so it fails
    // and the current row stays row 2.
    EXPECT_FALSE(rs->Move(3));
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 2);  // unchanged
    ASSERT_TRUE(rs->MoveFirst());
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 1);

    // A snapshot keeps the rows read at open.
    ASSERT_TRUE(m_other.Execute(QStringLiteral("UPDATE Vehicles SET Serial = 'changed'")));
    EXPECT_EQ(rs->Field(QStringLiteral("Serial")).toString(), QStringLiteral("A100"));
    // Requery reads the rows again and so picks up the other connection's change.
    ASSERT_TRUE(rs->Requery());
    EXPECT_EQ(rs->Field(QStringLiteral("Serial")).toString(), QStringLiteral("changed"));

    EXPECT_FALSE(rs->Edit());
    // A snapshot refuses Edit with kErrNotUpdatable, and AddNew and Delete fail as well.
    EXPECT_EQ(rs->LastErrorNumber(), kErrNotUpdatable);
    EXPECT_FALSE(rs->AddNew());
    EXPECT_FALSE(rs->Delete());
    rs->Close();
    EXPECT_FALSE(rs->IsOpen());
}

TEST_F(RecordsetTest, EmptyRecordsetIsAtBothEnds)
{
    for (RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
        // No row has VehicleNumber 99, so the set is empty.
        auto rs = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Vehicles WHERE VehicleNumber = ?"), type, {99});
        ASSERT_TRUE(rs);
        EXPECT_TRUE(rs->AtEOF());
        EXPECT_TRUE(rs->AtBOF());
        EXPECT_EQ(rs->RecordCount(), 0);
        EXPECT_FALSE(rs->MoveFirst());
        EXPECT_EQ(rs->LastErrorNumber(), kErrNoCurrentRecord);
        EXPECT_FALSE(rs->MoveLast());
        // A search in an empty set fails and sets NoMatch, while the field list is still known
        // from the statement.
        EXPECT_FALSE(rs->FindFirst(QStringLiteral("Serial"), QStringLiteral("A100")));
        EXPECT_TRUE(rs->NoMatch());
        EXPECT_EQ(rs->FieldCount(), 5);
    }
}

TEST_F(RecordsetTest, OpenFailuresCarryTheirNumbers)
{
    struct Case {
        const char* sql;
        long expected;
    };
    const Case cases[] = {
        {"SELECT Nope FROM Vehicles", kErrUnknownName},
        {"SELECT * FROM Nowhere", kErrNoSuchTable},
        {"SELECT * FROM", kErrSyntax},
    };
    for (RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
        for (const Case& c : cases) {
            // With no recordset to carry it, the error number is left on the connection.
            EXPECT_EQ(m_db.OpenRecordset(QString::fromLatin1(c.sql), type), nullptr) << c.sql;
            EXPECT_EQ(m_db.LastErrorNumber(), c.expected) << c.sql;
        }
    }
}

TEST_F(RecordsetTest, FindComparesLikeSql)
{
    for (RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
        auto rs = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Vehicles ORDER BY VehicleNumber"), type);
        ASSERT_TRUE(rs);
        struct Case {
            const char* column;
            QVariant value;
            int expected;   // VehicleNumber found, 0 = no match
        };
        // A search compares as SQL would: under the column's NOCASE collation, and with a number
        // matching a text that reads as that number and the reverse. A null value finds the row
        // whose field is Null.
        const Case cases[] = {
            {"VehicleIdentifier", QStringLiteral("VAN"), 2},
            {"vehicleidentifier", QStringLiteral("truck 1"), 1},
            {"VehicleNumber", QStringLiteral("3"), 3},      // text that reads as a number
            {"VehicleNumber", 3.0, 3},
            {"VehicleNumber", qlonglong(2), 2},
            {"Serial", 300, 3},                             // number against a text column
            {"DriverNumber", QVariant(), 2},                // a null finds a Null
            {"Serial", QStringLiteral("A10"), 0},
            {"DriverNumber", 11, 0},
        };
        for (const Case& c : cases) {
            // Each case starts on row 2, so a hit on row 1 shows FindFirst searches from the top,
            // and a miss can show the position left unchanged.
            ASSERT_TRUE(rs->MoveFirst());
            rs->MoveNext();
            const bool found = rs->FindFirst(QString::fromLatin1(c.column), c.value);
            EXPECT_EQ(found, c.expected != 0) << c.column;
            EXPECT_EQ(rs->NoMatch(), c.expected == 0) << c.column;
            // No match leaves the position where it was (row 2).
            EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), c.expected ? c.expected : 2) << c.column;
        }
        // FindNext continues after the current row; predicates work the same.
        const auto isTruck = [](const cRecordset& r) {
            return r.Text(QStringLiteral("VehicleIdentifier")).startsWith(QStringLiteral("truck"), Qt::CaseInsensitive);
        };
        ASSERT_TRUE(rs->FindFirst(isTruck));
        EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 1);
        ASSERT_TRUE(rs->FindNext(isTruck));
        EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 3);
        EXPECT_FALSE(rs->FindNext(isTruck));
        EXPECT_TRUE(rs->NoMatch());
        EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 3);
        // Only row 1 has Active '1' (row 2 has '0', row 3 Null), so FindNext from row 1 finds
        // nothing more.
        ASSERT_TRUE(rs->FindFirst(QStringLiteral("Active"), QStringLiteral("1")));
        EXPECT_FALSE(rs->FindNext(QStringLiteral("Active"), QStringLiteral("1")));
        EXPECT_FALSE(rs->FindFirst(QStringLiteral("Nope"), 1));
        // Searching an unknown column reports kErrItemNotFound.
        EXPECT_EQ(rs->LastErrorNumber(), kErrItemNotFound);
    }
}

TEST_F(RecordsetTest, DynasetAddNewEditUpdateDelete)
{
    auto rs = Dynaset(QStringLiteral("SELECT * FROM Vehicles ORDER BY VehicleNumber"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Updatable());
    EXPECT_EQ(rs->Type(), RecordsetType::Dynaset);

    // AddNew: the new row becomes the current row.
    ASSERT_TRUE(rs->AddNew());
    // AddNew starts an edit on an empty buffer; SetField matches names without regard to case.
    EXPECT_TRUE(rs->EditInProgress());
    ASSERT_TRUE(rs->SetField(QStringLiteral("vehiclenumber"), 4));
    ASSERT_TRUE(rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("Bus 'B'")));
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleIdentifier")).toString(), QStringLiteral("Bus 'B'"));
    // A field not yet set reads as Null in the buffer.
    EXPECT_TRUE(rs->IsNull(QStringLiteral("Serial")));
    ASSERT_TRUE(rs->Update()) << rs->LastErrorText().toStdString();
    EXPECT_FALSE(rs->EditInProgress());
    // LastModified gives the rowid of the written row, here the key 4.
    EXPECT_EQ(rs->LastModified(), 4);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 4);
    // After Update the row is read back from the table, so the default of Active shows although it
    // was never set.
    EXPECT_EQ(rs->Field(QStringLiteral("Active")).toString(), QStringLiteral("1"));  // column default
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT VehicleIdentifier FROM Vehicles WHERE VehicleNumber = 4")).toString(),
              QStringLiteral("Bus 'B'"));

    // Edit + Update writes only the fields set.
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->Edit());
    ASSERT_TRUE(rs->SetField(QStringLiteral("Serial"), QStringLiteral("NEW")));
    // Setting an invalid QVariant writes Null.
    ASSERT_TRUE(rs->SetField(QStringLiteral("DriverNumber"), QVariant()));
    EXPECT_EQ(rs->Field(QStringLiteral("Serial")).toString(), QStringLiteral("NEW"));
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->LastModified(), 1);
    EXPECT_EQ(rs->Field(QStringLiteral("Serial")).toString(), QStringLiteral("NEW"));
    EXPECT_TRUE(m_other.Scalar(QStringLiteral("SELECT DriverNumber FROM Vehicles WHERE VehicleNumber = 1")).isNull());
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT VehicleIdentifier FROM Vehicles WHERE VehicleNumber = 1")).toString(),
              QStringLiteral("Truck 1"));

    // CancelUpdate drops the buffer.
    ASSERT_TRUE(rs->Edit());
    ASSERT_TRUE(rs->SetField(QStringLiteral("Serial"), QStringLiteral("dropped")));
    // CancelUpdate drops the buffer and ends the edit, so a later Update or SetField fails with
    // kErrNoEditInProgress.
    rs->CancelUpdate();
    EXPECT_EQ(rs->Field(QStringLiteral("Serial")).toString(), QStringLiteral("NEW"));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->LastErrorNumber(), kErrNoEditInProgress);
    EXPECT_FALSE(rs->SetField(QStringLiteral("Serial"), 1));
    EXPECT_EQ(rs->LastErrorNumber(), kErrNoEditInProgress);

    // Delete: the slot stays current until the next move; the count drops.
    ASSERT_TRUE(rs->Move(1));
    ASSERT_TRUE(rs->Delete());
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->Field(QStringLiteral("Serial")).isValid());
    EXPECT_EQ(rs->LastErrorNumber(), kErrRecordDeleted);
    EXPECT_FALSE(rs->Delete());
    EXPECT_EQ(rs->LastErrorNumber(), kErrRecordDeleted);
    // MoveNext leaves the deleted slot for row 3, which is now at position 1.
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    ASSERT_TRUE(rs->MovePrevious());
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 1);
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT count(*) FROM Vehicles")).toInt(), 3);

    // Moving cancels a pending edit.
    ASSERT_TRUE(rs->Edit());
    ASSERT_TRUE(rs->SetField(QStringLiteral("Serial"), QStringLiteral("lost")));
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_FALSE(rs->EditInProgress());
    // The unwritten edit was dropped by the move, so row 1 still holds NEW.
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT Serial FROM Vehicles WHERE VehicleNumber = 1")).toString(),
              QStringLiteral("NEW"));
}

TEST_F(RecordsetTest, DynasetRefusesDuplicateKeysAndKeepsTheBuffer)
{
    auto rs = Dynaset(QStringLiteral("SELECT * FROM Vehicles"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->AddNew());
    rs->SetField(QStringLiteral("VehicleNumber"), 2);
    rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("Other"));
    // A failed Update keeps the edit and its buffer, so fields can be corrected and Update tried
    // again.
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->LastErrorNumber(), kErrDuplicateKey);
    EXPECT_TRUE(rs->EditInProgress());
    rs->SetField(QStringLiteral("VehicleNumber"), 5);
    rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("VAN"));  // unique without case
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->LastErrorNumber(), kErrDuplicateKey);
    rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("Vanette"));
    EXPECT_TRUE(rs->Update());
    // 3 rows plus the appended row 5 make 4.
    EXPECT_EQ(rs->RecordCount(), 4);

    ASSERT_TRUE(rs->FindFirst(QStringLiteral("VehicleNumber"), 1));
    ASSERT_TRUE(rs->Edit());
    // 'truck 3' is already row 3's identifier, so the change clashes with the unique index.
    rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("truck 3"));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->LastErrorNumber(), kErrDuplicateKey);
    rs->CancelUpdate();
    // CancelUpdate brings back the stored value 'Truck 1'.
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleIdentifier")).toString(), QStringLiteral("Truck 1"));
}

TEST_F(RecordsetTest, DynasetSeesOtherConnectionsWrites)
{
    auto rs = Dynaset(QStringLiteral("SELECT VehicleNumber, Serial FROM Vehicles ORDER BY VehicleNumber"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);

    // Update elsewhere: seen when the row is next positioned on.
    ASSERT_TRUE(m_other.Execute(QStringLiteral("UPDATE Vehicles SET Serial = 'elsewhere' WHERE VehicleNumber = 2")));
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->Field(QStringLiteral("Serial")).toString(), QStringLiteral("elsewhere"));

    // Delete elsewhere of the current row: editing it fails with 3197.
    ASSERT_TRUE(m_other.Execute(QStringLiteral("DELETE FROM Vehicles WHERE VehicleNumber = 2")));
    // Edit checks that the row still exists and gives kErrChangedByOther when another connection
    // deleted it.
    EXPECT_FALSE(rs->Edit());
    EXPECT_EQ(rs->LastErrorNumber(), kErrChangedByOther);
    EXPECT_FALSE(rs->Delete());
    EXPECT_EQ(rs->LastErrorNumber(), kErrChangedByOther);

    // Delete elsewhere of a row ahead: moving skips it.
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(m_other.Execute(QStringLiteral("DELETE FROM Vehicles WHERE VehicleNumber = 3")));
    // From row 1, both following rows 2 and 3 are gone, so MoveNext reaches EOF and the count
    // falls to 1.
    EXPECT_FALSE(rs->MoveNext());
    EXPECT_TRUE(rs->AtEOF());
    EXPECT_EQ(rs->RecordCount(), 1);

    // Deleted after the Edit began: Update fails with 3197.
    ASSERT_TRUE(rs->MoveFirst());
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("Serial"), QStringLiteral("mine"));
    ASSERT_TRUE(m_other.Execute(QStringLiteral("DELETE FROM Vehicles WHERE VehicleNumber = 1")));
    EXPECT_FALSE(rs->Update());
    EXPECT_EQ(rs->LastErrorNumber(), kErrChangedByOther);

    // Inserts elsewhere: in a dynaset opened afterwards, and after Requery.
    ASSERT_TRUE(m_other.Execute(QStringLiteral("INSERT INTO Vehicles (VehicleNumber, VehicleIdentifier) VALUES (8, 'New')")));
    auto fresh = Dynaset(QStringLiteral("SELECT * FROM Vehicles"));
    ASSERT_TRUE(fresh);
    // Rows 1, 2 and 3 are all deleted by now, so a fresh dynaset holds only row 8.
    EXPECT_EQ(fresh->RecordCount(), 1);
    ASSERT_TRUE(rs->Requery());
    // Requery builds the row list again: row 8 is the single row and the current one.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 8);
}

// Optimistic locking: Update writes the row only when the dynaset's fields
// still hold what Edit read; a change made meanwhile elsewhere is kept.
TEST_F(RecordsetTest, UpdateRefusesARowChangedElsewhereSinceEdit)
{
    struct Case {
        const char* name;
        const char* elsewhere;   // run on the other connection after Edit
        bool updated;            // our Update succeeds
        const char* serial;      // Serial of row 1 afterwards
        const char* driver;      // DriverNumber of row 1 afterwards ("" = Null)
    };
    // Update compares only the fields of this dynaset's statement (VehicleNumber, Serial,
    // DriverNumber) with what Edit read: a change to Active does not count, a change to Null does,
    // and writing the same value again passes because the values are compared, not the writes.
    const Case cases[] = {
        {"nothing changed", "", true, "mine", "10"},
        {"same column changed", "UPDATE Vehicles SET Serial = 'theirs' WHERE VehicleNumber = 1", false,
         "theirs", "10"},
        {"other field of the set changed", "UPDATE Vehicles SET DriverNumber = 12 WHERE VehicleNumber = 1",
         false, "A100", "12"},
        {"changed to Null", "UPDATE Vehicles SET DriverNumber = NULL WHERE VehicleNumber = 1", false, "A100",
         ""},
        {"same value written again", "UPDATE Vehicles SET Serial = 'A100' WHERE VehicleNumber = 1", true,
         "mine", "10"},
        {"column outside the set changed", "UPDATE Vehicles SET Active = '0' WHERE VehicleNumber = 1", true,
         "mine", "10"},
        {"other row changed", "UPDATE Vehicles SET Serial = 'x' WHERE VehicleNumber = 2", true, "mine", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is reset each time, since earlier cases leave their own values behind.
        ASSERT_TRUE(m_db.Execute(QStringLiteral(
            "UPDATE Vehicles SET Serial = 'A100', DriverNumber = 10, Active = '1' WHERE VehicleNumber = 1")));
        auto rs = Dynaset(QStringLiteral("SELECT VehicleNumber, Serial, DriverNumber FROM Vehicles WHERE VehicleNumber = 1"));
        ASSERT_TRUE(rs);
        ASSERT_TRUE(rs->Edit());
        ASSERT_TRUE(rs->SetField(QStringLiteral("Serial"), QStringLiteral("mine")));
        // An empty statement means that nothing is run elsewhere.
        if (*c.elsewhere) {
            ASSERT_TRUE(m_other.Execute(QString::fromUtf8(c.elsewhere)));
        }
        EXPECT_EQ(rs->Update(), c.updated);
        // LastErrorNumber is kErrNone after a successful Update.
        EXPECT_EQ(rs->LastErrorNumber(), c.updated ? kErrNone : kErrChangedByOther);
        EXPECT_EQ(m_db.Scalar(QStringLiteral("SELECT Serial FROM Vehicles WHERE VehicleNumber = 1")).toString(),
                  QString::fromUtf8(c.serial));
        EXPECT_EQ(m_db.Scalar(QStringLiteral("SELECT ifnull(DriverNumber, '') FROM Vehicles WHERE VehicleNumber = 1"))
                      .toString(),
                  QString::fromUtf8(c.driver));
        // A fresh Edit starts from the row as it now is and succeeds.
        if (!c.updated) {
            rs->CancelUpdate();
            ASSERT_TRUE(rs->Edit());
            ASSERT_TRUE(rs->SetField(QStringLiteral("Serial"), QStringLiteral("again")));
            EXPECT_TRUE(rs->Update()) << rs->LastErrorText().toStdString();
        }
    }
}

TEST_F(RecordsetTest, DynasetWithWhereKeepsEditedRowsThatNoLongerMatch)
{
    // Only row 1 has Active '1', so the set holds one row.
    auto rs = Dynaset(QStringLiteral("SELECT * FROM Vehicles WHERE Active = ? ORDER BY VehicleNumber"), {QStringLiteral("1")});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("Active"), QStringLiteral("0"));
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->Field(QStringLiteral("Active")).toString(), QStringLiteral("0"));
    // Rows stay in the set once it is open; the row that no longer matches the WHERE is still
    // found by MoveFirst.
    ASSERT_TRUE(rs->MoveFirst());
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 1);
}

TEST_F(RecordsetTest, EditingTheIntegerKeyFollowsTheRow)
{
    auto rs = Dynaset(QStringLiteral("SELECT * FROM Vehicles WHERE VehicleNumber = 3"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->Edit());
    // VehicleNumber is the rowid, so changing it moves the row; the dynaset follows it to 30, and
    // the second Edit writes there.
    rs->SetField(QStringLiteral("VehicleNumber"), 30);
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->LastModified(), 30);
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 30);
    ASSERT_TRUE(rs->Edit());
    rs->SetField(QStringLiteral("Serial"), QStringLiteral("moved"));
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT Serial FROM Vehicles WHERE VehicleNumber = 30")).toString(),
              QStringLiteral("moved"));
}

TEST_F(RecordsetTest, ComputedFieldsAndAliasedTables)
{
    // Fields taken through the table alias v can be updated, even when renamed as S; the
    // expression Big cannot.
    auto rs = Dynaset(QStringLiteral("SELECT v.VehicleNumber, upper(v.Serial) AS Big, v.Serial AS S FROM Vehicles v "
                                     "ORDER BY v.VehicleNumber DESC"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Updatable());
    EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toInt(), 3);
    // Rows come in descending order, so row 3 is current and Big is upper('300') = '300'.
    EXPECT_EQ(rs->Field(QStringLiteral("big")).toString(), QStringLiteral("300"));
    ASSERT_TRUE(rs->Edit());
    EXPECT_FALSE(rs->SetField(QStringLiteral("Big"), QStringLiteral("x")));
    EXPECT_EQ(rs->LastErrorNumber(), kErrFieldNotUpdatable);
    EXPECT_TRUE(rs->SetField(QStringLiteral("S"), QStringLiteral("s3")));
    ASSERT_TRUE(rs->Update());
    // After Update the row is read again, so Big is recomputed from the new Serial.
    EXPECT_EQ(rs->Field(QStringLiteral("Big")).toString(), QStringLiteral("S3"));
}

TEST_F(RecordsetTest, DynasetsWithoutRowIdsAreReadOnly)
{
    // Joins, aggregates, views, WITHOUT ROWID tables and DISTINCT give rows with no single rowid,
    // so these dynasets open and read but refuse changes.
    const char* cases[] = {
        "SELECT v.VehicleNumber, d.Name FROM Vehicles v JOIN Drivers d ON d.DriverNumber = v.DriverNumber",
        "SELECT count(*) AS n FROM Vehicles",
        "SELECT * FROM ActiveVehicles",
        "SELECT * FROM Keyless",
        "SELECT DISTINCT Active FROM Vehicles",
    };
    for (const char* sql : cases) {
        auto rs = Dynaset(QString::fromLatin1(sql));
        ASSERT_TRUE(rs) << sql << " " << m_db.LastErrorText().toStdString();
        EXPECT_EQ(rs->Type(), RecordsetType::Dynaset) << sql;
        EXPECT_FALSE(rs->Updatable()) << sql;
        EXPECT_GT(rs->RecordCount(), 0) << sql;
        EXPECT_FALSE(rs->AddNew()) << sql;
        EXPECT_EQ(rs->LastErrorNumber(), kErrNotUpdatable) << sql;
    }
}

TEST_F(RecordsetTest, MoveLastThenRecordCountOnLargeSets)
{
    // The recursive query counts from 100 to 349, which inserts 349 − 100 + 1 = 250 rows.
    ASSERT_TRUE(m_db.Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 349) "
        "INSERT INTO Vehicles (VehicleNumber, VehicleIdentifier) SELECT i, 'V' || i FROM n")));
    for (RecordsetType type : {RecordsetType::Snapshot, RecordsetType::Dynaset}) {
        auto rs = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Vehicles WHERE VehicleNumber >= 100"), type);
        ASSERT_TRUE(rs);
        ASSERT_TRUE(rs->MoveLast());
        // After MoveLast the count is complete at 250, with the last row at position 249.
        EXPECT_EQ(rs->RecordCount(), 250);
        EXPECT_EQ(rs->AbsolutePosition(), 249);
        long seen = 0;
        for (rs->MoveFirst(); !rs->AtEOF(); rs->MoveNext()) ++seen;
        EXPECT_EQ(seen, 250);
    }
}

TEST_F(RecordsetTest, AppendingThroughAnEmptyDynaset)
{
    // The import writers open a statement that selects no row and append.
    auto rs = Dynaset(QStringLiteral("SELECT * FROM Vehicles WHERE 1 = 0"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->AtEOF());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rs->AddNew());
        ASSERT_TRUE(rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("New %1").arg(i)));
        ASSERT_TRUE(rs->Update()) << rs->LastErrorText().toStdString();
        EXPECT_FALSE(rs->AtEOF());
        EXPECT_FALSE(rs->AtBOF());
        EXPECT_EQ(rs->Field(QStringLiteral("VehicleIdentifier")).toString(), QStringLiteral("New %1").arg(i));
        // VehicleNumber is the rowid, so the key given to each new row equals LastModified.
        EXPECT_EQ(rs->Field(QStringLiteral("VehicleNumber")).toLongLong(), rs->LastModified());
    }
    EXPECT_EQ(rs->RecordCount(), 3);
    // A row of defaults only.
    ASSERT_TRUE(rs->AddNew());
    ASSERT_TRUE(rs->Update());
    EXPECT_EQ(rs->Field(QStringLiteral("Active")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(rs->IsNull(QStringLiteral("VehicleIdentifier")));
    // 3 starting rows, 3 appended and 1 of defaults make 7.
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT count(*) FROM Vehicles")).toInt(), 7);
    // Unknown fields and a rolled-back transaction around an append.
    ASSERT_TRUE(rs->AddNew());
    EXPECT_FALSE(rs->SetField(QStringLiteral("Nope"), 1));
    EXPECT_EQ(rs->LastErrorNumber(), kErrItemNotFound);
    rs->CancelUpdate();
    {
        cTransaction tx(m_db);
        ASSERT_TRUE(rs->AddNew());
        ASSERT_TRUE(rs->SetField(QStringLiteral("VehicleIdentifier"), QStringLiteral("Rolled back")));
        ASSERT_TRUE(rs->Update());
    }
    EXPECT_EQ(m_other.Scalar(QStringLiteral("SELECT count(*) FROM Vehicles")).toInt(), 7);
    // The row the rollback took away reads as deleted elsewhere.
    EXPECT_FALSE(rs->Edit());
    EXPECT_EQ(rs->LastErrorNumber(), kErrChangedByOther);
}

TEST_F(RecordsetTest, DynasetKeepsTheStatementOrder)
{
    struct Case {
        const char* sql;
        std::vector<int> order;
    };
    // Text order puts digits before letters, so Serial descending gives 'B200', 'A100', '300',
    // that is rows 2, 1, 3. Under NOCASE, 'Truck 1' < 'truck 3' < 'Van' gives 1, 3, 2. Non-Null
    // drivers come first, 3 then 1 by key descending, and LIMIT 2 cuts off row 2.
    const Case cases[] = {
        {"SELECT VehicleNumber, Serial FROM Vehicles ORDER BY 2 DESC", {2, 1, 3}},
        {"SELECT * FROM Vehicles ORDER BY VehicleIdentifier", {1, 3, 2}},
        {"SELECT * FROM Vehicles ORDER BY DriverNumber IS NULL, VehicleNumber DESC LIMIT 2", {3, 1}},
    };
    for (const Case& c : cases) {
        auto rs = Dynaset(QString::fromLatin1(c.sql));
        ASSERT_TRUE(rs) << c.sql;
        EXPECT_TRUE(rs->Updatable()) << c.sql;
        std::vector<int> seen;
        for (; !rs->AtEOF(); rs->MoveNext()) seen.push_back(rs->Field(QStringLiteral("VehicleNumber")).toInt());
        EXPECT_EQ(seen, c.order) << c.sql;
    }
}

}  // namespace
