-- Makes the form update fail part-way: the row of form 20 is refused.
CREATE TRIGGER RefuseForm20 BEFORE INSERT ON FormList
WHEN NEW."Index" = 20
BEGIN
    SELECT RAISE(ABORT, 'form 20 refused');
END;
