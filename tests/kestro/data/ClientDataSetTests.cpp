/*
 * Exercises a client data set through its public calls: state changes, implicit posts, event
 * order, the change log, clones, bookmarks, structure copies and change notifications. Tests start
 * from the fixture's empty open table, fill it with Add, then check the state, the current record
 * or a whole column read through Column. Column walks the data set's own cursor and leaves it at
 * the end, so steps that need a certain record reposition first. Within a test, each step builds
 * on the rows and pending edit left by the steps above, so their order matters.
 */
#include "DataSetFixture.h"

#include "kestro/core/Exception.h"

using namespace kestro;
using kestro::test::DataSetTest;
using kestro::test::Strings;

namespace {

TEST_F(DataSetTest, InsertEditPostCancelDelete) {
    EXPECT_EQ(Ds.State(), TnDataSetState::Browse);
    EXPECT_TRUE(Ds.IsEmpty());
    // With no rows, both ends are reported at once, which lets a loop over Eof end before its
    // first pass.
    EXPECT_TRUE(Ds.Bof() && Ds.Eof());

    Ds.Append();
    EXPECT_EQ(Ds.State(), TnDataSetState::Insert);
    Ds.FieldByName("CODIGO").SetAsInteger(1);
    EXPECT_EQ(Ds.RecordCount(), 0) << "nothing is stored before Post";
    Ds.Post();
    EXPECT_EQ(Ds.State(), TnDataSetState::Browse);
    EXPECT_EQ(Ds.RecordCount(), 1);
    EXPECT_TRUE(Ds.FieldByName("ATIVO").AsBoolean()) << "default of the definition";

    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("Mesa");
    EXPECT_TRUE(Ds.Modified());
    Ds.Cancel();
    EXPECT_EQ(Ds.State(), TnDataSetState::Browse);
    // DESCRICAO had not been filled when the record was posted, so cancelling brings it back to
    // Null rather than to an empty default.
    EXPECT_TRUE(Ds.FieldByName("DESCRICAO").IsNull());

    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("Mesa");
    Ds.Post();
    EXPECT_EQ(Ds.FieldByName("DESCRICAO").AsString(), "Mesa");

    // Add appends, giving 1, 2. First then puts the cursor on 1, so the insert lands ahead of it
    // and the order becomes 3, 1, 2.
    Add(2, "Cadeira");
    Ds.First();
    Ds.Insert(); // before the current record
    Ds.FieldByName("CODIGO").SetAsInteger(3);
    Ds.Post();
    EXPECT_EQ(Column(Ds, "CODIGO"), (Strings{"3", "1", "2"}));

    // Column left the cursor at the end. Record 2 of 3, 1, 2 is code 1, a middle row, so a cancel
    // that returned to the first or last record would show up.
    Ds.SetRecNo(2);
    Ds.Insert();
    Ds.Cancel(); // back on the record it started from
    EXPECT_EQ(Ds.FieldByName("CODIGO").AsInteger(), 1);
    Ds.Delete();
    EXPECT_EQ(Ds.FieldByName("CODIGO").AsInteger(), 2) << "the next record becomes current";
    EXPECT_EQ(Column(Ds, "CODIGO"), (Strings{"3", "2"}));

    Ds.EmptyDataSet();
    EXPECT_TRUE(Ds.IsEmpty());
    // There is no current record to delete, which is an error, whereas Edit below copes with the
    // same situation by starting an insert.
    EXPECT_THROW(Ds.Delete(), Exception);
    Ds.Edit(); // on an empty table this inserts
    EXPECT_EQ(Ds.State(), TnDataSetState::Insert);
}

TEST_F(DataSetTest, MovingAwayPostsATouchedRecordAndDropsAnUntouchedOne) {
    Add(1);
    // No field is assigned after this Append, so leaving the record must drop it and the count
    // stays at 1.
    Ds.Append();
    Ds.First(); // untouched insert: cancelled
    EXPECT_EQ(Ds.RecordCount(), 1);
    Ds.Append();
    Ds.FieldByName("CODIGO").SetAsInteger(2);
    Ds.First(); // touched insert: posted
    EXPECT_EQ(Ds.RecordCount(), 2);
    EXPECT_EQ(Ds.State(), TnDataSetState::Browse);
    Ds.Append();
    // The text has exactly the 10 characters DESCRICAO accepts, so the assignment passes and
    // touches the record. CODIGO stays Null, and that is what the implicit post refuses.
    Ds.FieldByName("DESCRICAO").SetAsString("sem código");
    EXPECT_THROW(Ds.Next(), EnField) << "the implicit post checks required fields too";
    // The refused move must not lose the typed text: the insert stays open so that it can be
    // completed or cancelled.
    EXPECT_EQ(Ds.State(), TnDataSetState::Insert);
}

TEST_F(DataSetTest, RequiredFieldsAreCheckedOnPostWithTheirLabel) {
    Ds.Append();
    Ds.FieldByName("DESCRICAO").SetAsString("Mesa");
    try {
        Ds.Post();
        // Reached when Post did not throw; FAIL also leaves the test, so the checks below do not
        // run on a posted record.
        FAIL();
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "CODIGO");
        EXPECT_EQ(e.Message(), "Campo Código é obrigatório");
    }
    // A refused post leaves the insert open with its text, and neither the table nor the change
    // log has received anything.
    EXPECT_EQ(Ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(Ds.FieldByName("DESCRICAO").AsString(), "Mesa");
    EXPECT_EQ(Ds.RecordCount(), 0);
    EXPECT_EQ(Ds.ChangeCount(), 0u);

    // Required is switched on in the field itself, after the table was created. CODIGO is filled
    // next, so the second refusal can be put down to DESCRICAO alone.
    Ds.FieldByName("DESCRICAO").SetRequired(true);
    Ds.FieldByName("CODIGO").SetAsInteger(1);
    Ds.FieldByName("DESCRICAO").SetAsString(""); // an empty text is Null
    EXPECT_THROW(Ds.Post(), EnField);
}

TEST_F(DataSetTest, OldValueIsTheValueBeforeTheEditAndAsLoaded) {
    Add(1, "Mesa");
    // Merging turns the freshly inserted row into the baseline; otherwise it would still count as
    // an insert without loaded values.
    Ds.MergeChangeLog(); // as if loaded
    // The reference is kept through the edits and posts below and reads whichever record is
    // current.
    TnField& descricao = Ds.FieldByName("DESCRICAO");
    EXPECT_EQ(descricao.OldValue().AsString(), "Mesa");

    Ds.Edit();
    descricao.SetAsString("Mesa nova");
    EXPECT_EQ(descricao.AsString(), "Mesa nova");
    EXPECT_EQ(descricao.OldValue().AsString(), "Mesa");
    Ds.Post();
    // A second edit of the same row separates the two meanings of OldValue. While editing it is
    // the value before this edit, "Mesa nova"; while browsing it is the value before the first
    // logged change, "Mesa".
    Ds.Edit();
    descricao.SetAsString("Mesa velha");
    EXPECT_EQ(descricao.OldValue().AsString(), "Mesa nova") << "before this edit";
    Ds.Post();
    EXPECT_EQ(descricao.OldValue().AsString(), "Mesa") << "browsing a changed record: as loaded";
    // After merging, the current values are the new baseline, so the old value moves on from
    // "Mesa" to "Mesa velha".
    Ds.MergeChangeLog();
    EXPECT_EQ(descricao.OldValue().AsString(), "Mesa velha");

    // A record being inserted has no earlier version, so its old values read as Null.
    Ds.Append();
    EXPECT_TRUE(descricao.OldValue().IsNull());
}

// Data set tests in which each hooked event appends its name to Log. A test acts, then compares
// Take() with the expected sequence. A test that assigns its own handler replaces the logging one
// and has to push the name itself if it wants it logged.
class EventsTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        // The row is added before the handlers are installed, so its insert and post events do not
        // appear in the log.
        Add(1, "Mesa");
        // Pairs the address of each event member with its name and assigns a logging handler
        // through the pointer. The handler keeps its own copy of the name, and it captures the
        // fixture, so it must not run after the fixture is gone.
        for (auto [event, name] : std::initializer_list<std::pair<TnClientDataSet::Event*, const char*>>{
                 {&Ds.BeforeInsert, "BeforeInsert"},
                 {&Ds.AfterInsert, "AfterInsert"},
                 {&Ds.OnNewRecord, "OnNewRecord"},
                 {&Ds.BeforeEdit, "BeforeEdit"},
                 {&Ds.AfterEdit, "AfterEdit"},
                 {&Ds.BeforePost, "BeforePost"},
                 {&Ds.AfterPost, "AfterPost"},
                 {&Ds.BeforeCancel, "BeforeCancel"},
                 {&Ds.AfterCancel, "AfterCancel"},
                 {&Ds.BeforeDelete, "BeforeDelete"},
                 {&Ds.AfterDelete, "AfterDelete"},
                 {&Ds.BeforeScroll, "BeforeScroll"},
                 {&Ds.AfterScroll, "AfterScroll"}})
            *event = [this, name = std::string(name)](TnClientDataSet&) { Log.push_back(name); };
    }
    // Hands over the collected names and leaves Log empty, so the next comparison sees just the
    // events raised since this call.
    Strings Take() { return std::exchange(Log, {}); }
    Strings Log;
};

TEST_F(EventsTest, OrderOfEvents) {
    // Replaces the logging handler from SetUp, hence the explicit push that keeps the event in the
    // sequence.
    Ds.OnNewRecord = [this](TnClientDataSet& ds) {
        Log.push_back("OnNewRecord");
        ds.FieldByName("VALOR").SetAsFloat(0); // a default in the insert, not a change by a person
    };
    Ds.Append();
    EXPECT_EQ(Take(), (Strings{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    // The value set inside OnNewRecord is kept but must not mark the record as modified; otherwise
    // an insert the user left alone would be posted on moving away instead of dropped.
    EXPECT_FALSE(Ds.Modified());
    EXPECT_EQ(Ds.FieldByName("VALOR").AsFloat(), 0.0);
    Ds.FieldByName("CODIGO").SetAsInteger(2);
    Ds.Post();
    EXPECT_EQ(Take(), (Strings{"BeforePost", "AfterPost"}));
    Ds.Edit();
    Ds.Cancel();
    EXPECT_EQ(Take(), (Strings{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    // Cancelling an insert returns to the earlier record, so a further AfterScroll closes the
    // sequence, with no BeforeScroll of its own.
    Ds.Insert();
    Ds.Cancel();
    EXPECT_EQ(Take(), (Strings{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                               "BeforeCancel", "AfterCancel", "AfterScroll"}));
    // Deleting makes another record current, so the scroll events interleave with the delete
    // events: BeforeScroll follows BeforeDelete, and AfterScroll comes last.
    Ds.Delete();
    EXPECT_EQ(Take(), (Strings{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    // One row is left, so First has no other record to go to, yet both scroll events are still
    // expected.
    Ds.First();
    EXPECT_EQ(Take(), (Strings{"BeforeScroll", "AfterScroll"}));
}

TEST_F(EventsTest, ARefusingBeforePostLeavesEverythingAsBeforeThePost) {
    // Starts from an empty change log, so a count of 0 after the refusals shows that they logged
    // nothing.
    Ds.MergeChangeLog();
    Ds.BeforePost = [this](TnClientDataSet& ds) {
        Log.push_back("BeforePost");
        ds.FieldByName("VALOR").SetAsFloat(99); // changes the record, then refuses
        throw EnField("DESCRICAO", "Descrição não pode ser nula");
    };
    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("Mesa nova");
    // Discards the BeforeEdit and AfterEdit entries, so the next Take shows the events of the post
    // alone.
    Take();
    EXPECT_THROW(Ds.Post(), EnField);
    EXPECT_EQ(Take(), (Strings{"BeforePost"}));
    EXPECT_EQ(Ds.State(), TnDataSetState::Edit);
    EXPECT_TRUE(Ds.Modified());
    EXPECT_EQ(Ds.FieldByName("DESCRICAO").AsString(), "Mesa nova");
    // The handler wrote 99 before throwing. That write has to be undone, while the text typed
    // before Post stays in the edit.
    EXPECT_TRUE(Ds.FieldByName("VALOR").IsNull());
    EXPECT_EQ(Ds.ChangeCount(), 0u);
    // Ds still shows its pending edit, so a clone is used to read what the shared table really
    // holds.
    auto clone = Ds.CloneCursor();
    EXPECT_EQ(clone->FieldByName("DESCRICAO").AsString(), "Mesa") << "nothing stored";

    // Same for a new record: nothing reaches the table.
    Ds.Cancel();
    Ds.Append();
    // Fills the required field, so the refusal comes from the handler and not from the required
    // check.
    Ds.FieldByName("CODIGO").SetAsInteger(5);
    EXPECT_THROW(Ds.Post(), EnField);
    EXPECT_EQ(Ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(clone->RecordCount(), 1);
    EXPECT_EQ(Ds.ChangeCount(), 0u);

    // An abort is silent but refuses the same way.
    Ds.BeforePost = [](TnClientDataSet&) { Abort(); };
    // The insert refused above is still open, so this Post tries the same record again, now with a
    // handler that aborts.
    EXPECT_THROW(Ds.Post(), EAbort);
    EXPECT_EQ(clone->RecordCount(), 1);
}

TEST_F(DataSetTest, WalkingAndDeleteLoops) {
    for (int i = 1; i <= 6; ++i)
        Add(i);
    int visited = 0;
    for (Ds.First(); !Ds.Eof(); Ds.Next())
        ++visited;
    EXPECT_EQ(visited, 6);
    // Eof is reached by trying to step past the last record; the cursor itself stays on record 6,
    // so Prior below lands on 5 and clears Eof.
    EXPECT_EQ(Ds.RecNo(), 6);
    Ds.Prior();
    EXPECT_EQ(Ds.RecNo(), 5);
    EXPECT_FALSE(Ds.Eof());
    Ds.First();
    Ds.Prior();
    EXPECT_TRUE(Ds.Bof());
    EXPECT_EQ(Ds.RecNo(), 1);
    // Returns the number of records really moved: 10 are asked for from record 1, but 5 steps
    // reach record 6, and the shortfall sets Eof.
    EXPECT_EQ(Ds.MoveBy(10), 5);
    EXPECT_TRUE(Ds.Eof());

    // Deleting even codes, the last one included, must end the loop.
    Ds.First();
    // Delete already brings up the next record, so calling Next after it would skip one. From 1 to
    // 6 the loop steps over 1, deletes 2, steps over 3, deletes 4, steps over 5 and deletes 6,
    // which has to leave Eof set or the loop would not end.
    while (!Ds.Eof()) {
        if (Ds.FieldByName("CODIGO").AsInteger() % 2 == 0)
            Ds.Delete();
        else
            Ds.Next();
    }
    EXPECT_EQ(Column(Ds, "CODIGO"), (Strings{"1", "3", "5"}));
    // Column left the cursor on the last row, so these deletes also have to fall back to earlier
    // records until none is left.
    while (!Ds.IsEmpty())
        Ds.Delete();
    EXPECT_TRUE(Ds.Bof() && Ds.Eof());
    // Record numbers start at 1, so 0 stands for having no current record.
    EXPECT_EQ(Ds.RecNo(), 0);
}

TEST_F(DataSetTest, ChangeLogRecordsInsertsModificationsAndDeletes) {
    Add(1, "Mesa");
    Add(2, "Cadeira");
    Add(3, "Armário");
    Ds.MergeChangeLog();
    EXPECT_EQ(Ds.ChangeCount(), 0u);
    EXPECT_EQ(Ds.RecordCount(), 3) << "merging keeps the rows";

    ASSERT_TRUE(Ds.Locate("CODIGO", 1));
    // Two posted edits of one row must merge into a single change, from "Mesa" straight to "Mesa
    // 2".
    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("Mesa 1");
    Ds.Post();
    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("Mesa 2");
    Ds.Post();
    ASSERT_TRUE(Ds.Locate("CODIGO", 2));
    Ds.Edit();
    Ds.FieldByName("VALOR").SetAsFloat(5);
    Ds.Post();
    Ds.Delete(); // modified, then deleted: the row as loaded goes to the database
    ASSERT_TRUE(Ds.Locate("CODIGO", 3));
    Ds.Delete();
    Add(4, "Estante");
    // Add leaves its new row current, so the Delete that follows removes 5 and the cursor falls
    // back to 4.
    Add(5, "Temporário");
    Ds.Delete(); // inserted, then deleted: nothing to write

    EXPECT_EQ(Ds.UpdateStatus(), TnUpdateStatus::Inserted); // on 4
    auto changes = Ds.GetChanges();
    // Row 1 gives a modification, 2 and 3 deletions, and 4 an insertion, while 5 leaves no trace.
    // The value positions follow the field definitions: 0 is CODIGO, 1 DESCRICAO, 2 VALOR.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].Kind, TnUpdateStatus::Modified);
    EXPECT_EQ(changes[0].OldValues[1].AsString(), "Mesa") << "the first old values are kept";
    EXPECT_EQ(changes[0].NewValues[1].AsString(), "Mesa 2");
    EXPECT_EQ(changes[1].Kind, TnUpdateStatus::Deleted);
    EXPECT_EQ(changes[1].OldValues[0].AsInteger(), 2);
    EXPECT_TRUE(changes[1].OldValues[2].IsNull()) << "value as loaded, not as edited";
    EXPECT_EQ(changes[2].Kind, TnUpdateStatus::Deleted);
    EXPECT_EQ(changes[2].OldValues[1].AsString(), "Armário");
    EXPECT_EQ(changes[3].Kind, TnUpdateStatus::Inserted);
    EXPECT_EQ(changes[3].NewValues[1].AsString(), "Estante");

    // Undoes the whole log: row 1 gets "Mesa" back, 2 and 3 return, 2 without the edited 5, and 4
    // disappears.
    Ds.CancelUpdates();
    EXPECT_EQ(Ds.ChangeCount(), 0u);
    // Sorting by code makes the comparison independent of where the restored rows end up.
    Ds.SetIndexFieldNames("CODIGO");
    EXPECT_EQ(Column(Ds, "DESCRICAO"), (Strings{"Mesa", "Cadeira", "Armário"}));
    EXPECT_EQ(Column(Ds, "VALOR"), (Strings{"-", "-", "-"}));

    Ds.SetLogChanges(false);
    Add(9);
    Ds.Delete();
    EXPECT_EQ(Ds.ChangeCount(), 0u);
}

TEST_F(DataSetTest, CloneSeesPostedChangesButNotAPendingEdit) {
    Add(1, "Mesa");
    // Shares the table but has a cursor of its own: rows posted later through Ds appear in it,
    // while moves in one do not move the other.
    auto clone = Ds.CloneCursor();
    EXPECT_EQ(clone->FieldByName("descricao").AsString(), "Mesa") << "starts on the same record";
    Add(2, "Cadeira");
    EXPECT_EQ(clone->RecordCount(), 2);
    ASSERT_TRUE(clone->Locate("CODIGO", 2));

    // Both cursors are on code 2 here, so the clone reads the very row being edited: the stored
    // text until Post, the new one after it.
    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("Banco");
    EXPECT_EQ(clone->FieldByName("DESCRICAO").AsString(), "Cadeira");
    Ds.Post();
    EXPECT_EQ(clone->FieldByName("DESCRICAO").AsString(), "Banco");

    clone->SetIndexFieldNames("DESCRICAO"); // its own order
    // "Banco" sorts before "Mesa", so the clone shows 2, 1, while Ds keeps the order in which the
    // rows were added.
    EXPECT_EQ(Column(*clone, "CODIGO"), (Strings{"2", "1"}));
    EXPECT_EQ(Column(Ds, "CODIGO"), (Strings{"1", "2"}));

    clone->First();
    // Deletes code 2, first in the clone's order, and the row must vanish from Ds as well.
    clone->Delete();
    EXPECT_EQ(Column(Ds, "CODIGO"), (Strings{"1"}));
    EXPECT_EQ(Ds.ChangeCount(), 1u) << "one change log for the table (2 inserted then deleted, 1 inserted)";

    Ds.Close(); // the clone keeps the rows
    EXPECT_EQ(Column(*clone, "CODIGO"), (Strings{"1"}));
}

TEST_F(DataSetTest, BookmarksReturnToTheRecord) {
    for (int i = 1; i <= 4; ++i)
        Add(i);
    Ds.SetRecNo(3);
    // Taken on code 3. The mark identifies the record rather than a position, so it must still
    // work after an index is set and in a clone of the same table.
    TnBookmark mark = Ds.GetBookmark();
    Ds.First();
    Ds.SetIndexFieldNames("CODIGO");
    Ds.GotoBookmark(mark);
    EXPECT_EQ(Ds.FieldByName("CODIGO").AsInteger(), 3);
    auto clone = Ds.CloneCursor();
    clone->First();
    clone->GotoBookmark(mark);
    EXPECT_EQ(clone->FieldByName("CODIGO").AsInteger(), 3);
    // Once the record is gone the mark is invalid for both cursors: it can be tested with
    // BookmarkValid, and going to it throws.
    Ds.Delete();
    EXPECT_FALSE(Ds.BookmarkValid(mark));
    EXPECT_THROW(clone->GotoBookmark(mark), Exception);
}

TEST_F(DataSetTest, CopyStructureAndAppendRecordFrom) {
    Add(7, "Mesa", 10.5);
    TnClientDataSet copy("cdsCopia");
    copy.CopyStructure(Ds);
    EXPECT_EQ(copy.FieldCount(), Ds.FieldCount());
    EXPECT_EQ(copy.FieldByName("CODIGO").DisplayLabel(), "Código");
    copy.FieldByName("VALOR").SetReadOnly(true); // a copy is not typing
    copy.AppendRecordFrom(Ds);
    EXPECT_EQ(copy.FieldByName("CODIGO").AsInteger(), 7);
    EXPECT_EQ(copy.FieldByName("VALOR").AsFloat(), 10.5);

    // Fields are matched by name, and a row that fails its checks is not left half inserted.
    TnClientDataSet other;
    other.CreateDataSet({{.Name = "descricao", .Type = TnFieldType::Text, .Size = 3},
                         {.Name = "EXTRA", .Type = TnFieldType::Integer, .Required = true}});
    // The source text "Mesa" has 4 characters against a limit of 3, and the required EXTRA has no
    // source field. The failed append must also cancel its own insert, leaving the table empty and
    // in Browse.
    EXPECT_THROW(other.AppendRecordFrom(Ds), EnField);
    EXPECT_EQ(other.State(), TnDataSetState::Browse);
    EXPECT_TRUE(other.IsEmpty());
}

TEST_F(DataSetTest, DisabledControlsHearOneChangeAtTheEnd) {
    std::vector<TnDataEvent> heard;
    // The returned number identifies this listener and is needed later to remove it.
    int link = Ds.AddDataLink([&](TnDataEvent e) { heard.push_back(e); });
    // Three inserts, their posts and a move happen while notifications are held back; they are
    // replaced by a single DataSetChanged on EnableControls.
    Ds.DisableControls();
    for (int i = 1; i <= 3; ++i)
        Add(i);
    Ds.First();
    EXPECT_TRUE(heard.empty());
    Ds.EnableControls();
    EXPECT_EQ(heard, (std::vector<TnDataEvent>{TnDataEvent::DataSetChanged}));
    Ds.RemoveDataLink(link);
    // The listener has been removed, so this move must leave the count at the one event heard
    // before.
    Ds.Next();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DataSetTest, CloseKeepsTheRowsAndFieldsWorkOnlyWhenOpen) {
    Add(1);
    // Held across Close and Open to check that the field object survives: it reads Null while
    // closed and has the same address and value again after reopening.
    TnField& codigo = Ds.FieldByName("CODIGO");
    Ds.Close();
    EXPECT_FALSE(Ds.Active());
    EXPECT_TRUE(codigo.IsNull());
    EXPECT_THROW(Ds.Append(), Exception);
    Ds.Open();
    EXPECT_EQ(&Ds.FieldByName("CODIGO"), &codigo);
    EXPECT_EQ(codigo.AsInteger(), 1);
}

} // namespace
