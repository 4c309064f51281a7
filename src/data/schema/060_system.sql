-- The suite's table of forms: every data-entry form registers itself here when it is first shown.
CREATE TABLE SYS_FORMDATA (
  FORM_NAME VARCHAR(50) NOT NULL,
  FORM_CAPTION VARCHAR(100),
  MASTER_TABLE VARCHAR(31),
  CONSTRAINT PK_SYS_FORMDATA PRIMARY KEY (FORM_NAME)
);
