-- The demo tracks' units: the vans get their identifiers, and a unit
-- without a driver (its points are stored as vehicle-only).
UPDATE VehicleInfo SET VehicleIdentifier = 'VAN 7' WHERE VehicleNumber = 7;
UPDATE VehicleInfo SET VehicleIdentifier = 'VAN 9' WHERE VehicleNumber = 9;
-- Collection rates: van 7 every 15 s, van 9 every 10 s, truck 11 every 20 s.
-- The truck is in the vans' group and branch, with a licence of their kind.
INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, LicenseNumber,
                         Field1, BranchNumber)
  VALUES (11, 'TRUCK 11', 'KT500', 4, 'KT 11', '1', 1);
-- Processing finds a unit's driver through its issue row and the driver's
-- row: the unit without a driver is issued to -99.
INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (-99, 'Vehicle Only');
INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue,
                          StartTimeofIssue, EndTimeofIssue) VALUES (3, 11, -99, 20260101, 20271231, 0, 235959);
