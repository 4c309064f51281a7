-- Server-side helper functions that the suite's fixed statements call.
-- SUBSTR(text, from, to) takes 1-based, inclusive start and end positions, so that the closing-date
-- reads over RDB$RELATIONS (for example SUBSTR(MAX(RDB$RELATION_NAME),6,13)) run exactly as written.
SET TERM ^ ;
CREATE FUNCTION SUBSTR(S VARCHAR(8191), F INTEGER, T INTEGER) RETURNS VARCHAR(8191)
AS
BEGIN
  RETURN SUBSTRING(S FROM F FOR T - F + 1);
END^
SET TERM ; ^
