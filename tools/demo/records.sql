-- Demo people, units and assignments for the demo database.
INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe'), (3, 'Lee Roe');
INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, DriverNumber,
                         VehicleDescription) VALUES
  (7, 'Van 7', 'KT100', 3, 12, 'Delivery van, north route'), (9, 'Truck 9', 'KT300', 0, 3, '');
INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue,
                          StartTimeofIssue, EndTimeofIssue) VALUES
  (1, 7, 12, 20200101, 20991231, 0, 235959),
  (2, 9, 3, 20200101, 20991231, 0, 235959);

-- Records the export tool offers: a branch, a vehicle group (VehicleInfo.Field1),
-- map locations, and approved time and inventory rows waiting for export.
-- The group is a row of Extra2 (its UniqueID), where the vehicle import
-- looks it up; licences are letters, digits and spaces, as that import takes
-- them.
INSERT INTO BranchInfo (BranchNumber, BranchName, City, State) VALUES (1, 'Main Branch', 'Alderbrook', 'IL');
INSERT INTO Extra2 (UniqueID) VALUES (1);
UPDATE VehicleInfo SET Field1 = '1', BranchNumber = 1,
                       LicenseNumber = 'KT ' || VehicleNumber;
UPDATE EmployeeInfo SET FirstName = substr(Name, 1, instr(Name, ' ') - 1),
                        LastName = substr(Name, instr(Name, ' ') + 1), BranchNumber = 1;
-- The depot and two customers are map locations of the branch too; each
-- place lies beside its street, within the target area of the kerb where
-- the vans park (tools/trackgen/DemoTours.cpp holds the same places).
INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode,
                             Longitude, Latitude, BranchNumber, Field2) VALUES
  (7, 'Depot', '105 Main Street', 'Alderbrook', 'IL', '62999', -89.5020, 38.5005, 1, '2'),
  (8, 'Joe''s Diner', '60 Elm Street', 'Alderbrook', 'IL', '62999', -89.4975, 38.4964, 1, '2'),
  (9, 'Cafe Rio', '311 Oak Street', 'Alderbrook', 'IL', '62999', -89.4965, 38.5044, 1, '2');
INSERT INTO JobTimeRecords (NewTimeRecordID, "Date", "Time", VehicleBlock, EmployeeBlock, EmployeeNumber,
                            CustomerNumber, IsJobInRecord, IsTimeInRecord, OdometerReading, Approved, ExportID) VALUES
  (1, 20260302, 80000, 7, 12, 12, 0, 0, 1, 10230, 1, 0),
  (2, 20260302, 93015, 7, 12, 12, 5, 1, 0, 10251, 1, 0),
  (3, 20260303, 81500, 9, 3, 3, 0, 0, 1, 40112, 1, 0),
  (4, 20260303, 170000, 9, 3, 3, 0, 0, 0, 40188, 0, 0);
INSERT INTO InventoryHistory (InventoryHistoryID, InventoryNumber, EmployeeID, CustomerID, VehicleNumber,
                              UsedQuantity, "Date", "Time", Approved, ExportID) VALUES
  (1, '1001', 12, 5, 7, 2, 20260302, 94500, 1, 0),
  (2, '1002', 3, 0, 9, 1, 20260303, 120000, 1, 0);

-- Six Alderbrook pinpoints (Field2: target-area step); the warehouse has no
-- coordinates yet, the north route's depot lies out of town on Pine Hollow
-- Road.
INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode, Longitude, Latitude,
                             IsMarked, Field2) VALUES
  (1, 'Alderbrook Town Hall', '1 Church Street', 'Alderbrook', 'IL', '62999', -89.4975, 38.5004, 1, '2'),
  (2, 'Main Street Bakery', '101 Main Street', 'Alderbrook', 'IL', '62999', -89.5040, 38.5003, 1, '1'),
  (3, 'Oak Street Garage', '12 Oak Street', 'Alderbrook', 'IL', '62999', -89.5010, 38.5036, 1, '3'),
  (4, 'Wexmoor County Hall', '40 Elm Street', 'Alderbrook', 'IL', '62999', -89.5060, 38.4960, 1, '4'),
  (5, 'North Route Depot', '900 Pine Hollow Road', 'Alderbrook', 'IL', '62999', -89.4750, 38.5212, 1, '11'),
  (6, 'Elm Street Warehouse', '75 Elm Street', 'Alderbrook', 'IL', '62999', 0, 0, 0, '0');
