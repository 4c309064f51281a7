<?xml version="1.0" encoding="Big5" standalone="yes"?>
<DATAPACKET Version="2.0">
 <METADATA>
  <FIELDS>
   <FIELD attrname="chk" fieldtype="string" WIDTH="1"/>
   <FIELD attrname="TEMPPRODID" fieldtype="string" WIDTH="20"/>
  </FIELDS>
  <PARAMS/>
 </METADATA>
 <ROWDATA>
  <ROW chk="Y" TEMPPRODID="10010101"/>
  <ROW chk="N" TEMPPRODID="10010102"/>
  <ROW chk="Y" TEMPPRODID="10010103"/>
 </ROWDATA>
</DATAPACKET>
