-- A small strongs.sqlite: tagged KJV verses, a few entries, no strongs_usage table (the counts then
-- come from the texts). Rows are inserted out of book order on purpose.
CREATE TABLE chapters (_id INTEGER PRIMARY KEY, title TEXT);
CREATE TABLE texts (chapter_id INTEGER, chapter_num INTEGER, rank INTEGER, text TEXT);
CREATE INDEX texts_verse ON texts (chapter_id, chapter_num, rank);
CREATE TABLE strongs (number INTEGER, is_hebrew INTEGER, description TEXT);

INSERT INTO chapters VALUES (1, 'Genesis'), (2, 'Exodus'), (40, 'Matthew'), (43, 'John'), (62, '1 John');

INSERT INTO texts VALUES
  (62, 4, 10, 'Herein is love, not that we loved[[G25]] God[[G2316]], but that he loved[[G25]] us'),
  (43, 3, 16, 'For[[G1063]] God[[G2316]] so[[G3779]] loved[[G25]] the world[[G2889]], that[[G5620]] he gave[[G1325]] his[[G846]] only begotten[[G3439]] Son[[G5207]], that[[G2443]] whosoever[[G3956]] believeth[[G4100]] in[[G1519]] him[[G846]] should[[G622]] not[[G3361]] perish[[G622]], but[[G235]] have[[G2192]] everlasting[[G166]] life[[G2222]].'),
  (43, 1, 1, '<br/>'),
  (1, 1, 1, 'In the beginning[[H7225]] God[[H430]] created[[H1254]] [[H853]] the heaven[[H8064]] and the earth[[H776]].'),
  (1, 3, 20, 'And Adam[[H120]] called[[H7121]] his wife’s[[H802]] name[[H8034]] Eve[[H2332]]; because she was the mother[[H517]] of all living[[H2416]].'),
  (1, 12, 8, 'And he removed[[H6275]] from thence unto a mountain[[H2022]] on the east[[H6924]] of Beth-el[[H1008]], and pitched[[H5186]] his tent[[H168]], <i>having</i> Beth-el[[H1008]] on the west[[H3220]], and Hai[[H5857]] on the east[[H6924]]: and there he builded[[H1129]] an altar[[H4196]] unto the LORD[[H3068]], and called[[H7121]] upon the name[[H8034]] of the LORD[[H3068]].'),
  (2, 1, 2, '3[[H7969]] men[[H582]] came[[H935]] with 12[[H8147]] [[H6240]] sons'),
  (40, 5, 44, 'But I say unto you, Love[[G25]] your enemies[[G2190]]');

-- G9999 stands in 45 verses, for paging.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45)
INSERT INTO texts SELECT 2, 40, i, 'A word[[G9999]] in verse ' || i FROM n;

INSERT INTO strongs VALUES
  (25, 0, 'wrd::ἀγαπάω$trans::agapáō$pron::ag-ap-ah''-o$definition::to love (in a social or moral sense)$usage::loved, love, beloved'),
  (2316, 0, 'wrd::θεός$trans::theós$pron::theh''-os$definition::a deity, especially the supreme Divinity$usage::God, god'),
  (430, 1, 'wrd::אלהים$trans::''ĕlôhîym$pron::el-o-heem''$definition::the {Supreme} God<br/>$usage::god, &nbsp;gods, , judge|angels'),
  (430, 0, 'wrd::Greek row 430$definition::not the Hebrew entry'),
  (9999, 0, 'wrd::λόγος$definition::a word');
