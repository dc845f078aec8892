// The device and network statements: the two serial lines of a program level, UDP
// messages, the server program over TCP, HTTP downloads and the XML and JSON reader.
// The transports and the reader are the device classes; here are the operands, the
// checks and messages, and what becomes of the outcome.

#include "kk_section_l.h"
#include "kk_section_l_run.h"

#include "kk_data_l.h"
#include "kk_program_l.h"
#include "kk_serialport_l.h"
#include "kk_socket_l.h"
#include "kk_url_l.h"
#include "kk_xml_json_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// A statement that exists for one serial line names it by its digit.
int serial_slot(const QString& word) {
    // An index into serialport_n: 1 for words that begin with SERIALPORT2, 0 for all others.
    return word.startsWith("SERIALPORT2") ? 1 : 0;
}

// The XML and JSON statements share their methods; this test picks the reader list, so that
// readers of the two kinds never mix.
bool json_word(const QString& word) {
    return word.startsWith("JSON");
}

// The waits of SEND: after a failed send, and after every send.
const int send_failure_pause_ms = 500;
const int send_pause_ms = 500;

}  // namespace

// Which run modes refuse a statement, and with which state.
bool kk_section_l::device_refused_b() {
    // Without z_mt_p the mode is a blank, which matches neither 'M' nor 'F', so only a row marked
    // for every mode still refuses.
    const QChar mode = z_mt_p ? z_mt_p->run_mode : QChar(' ');
    struct refusal_row {
        const char* word;
        bool menu;  // refused in run mode 'M' with state 23
        bool file;  // refused in run mode 'F' with state 19
        bool every;  // refused in every run mode with state 19
    };
    // Words are compared whole, and one that is not listed is never refused. SERVER_GET, for
    // example, is refused in mode 'M' with one state and in mode 'F' with the other.
    static const refusal_row rows[] = {
        {"SEND", false, true, false},       {"SERVER_PUT", true, false, false},
        {"SERVER_GET", true, true, false},  {"SERVER_BAT", true, true, false},
        {"BAT_SERVER", false, false, true},
    };
    for (const refusal_row& row : rows) {
        if (command_s != row.word)
            continue;
        if (row.every) {
            sw = sw_job_error;
            return true;
        }
        if (row.menu && mode == QChar('M')) {
            sw = sw_menu_not_use;
            return true;
        }
        if (row.file && mode == QChar('F')) {
            sw = sw_job_error;
            return true;
        }
    }
    return false;
}

void kk_section_l::serial_open_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    const int slot = serial_slot(command_s);
    sw = sw_done_command;
    // An occupied slot is refused, not replaced. That includes a line whose open failed, so the
    // program has to close it before it tries again.
    if (program->serialport_n[slot]) {
        z_p->error_text = "alreay open serialport";
        result_i = 5;
        return;
    }
    // A single operand means that the values come as a comma list in it; with more operands each
    // value has its own.
    const bool parameter_form = run.operands == 1;
    if (parameter_form && parameter_sx.size() < 2) {
        z_p->error_text = "under (parameter count/operand1)<2";
        result_i = 5;
        return;
    }
    // The line stays in its slot even when the open fails: only a close frees it.
    program->serialport_n[slot] = new kk_serialport_l(z_p);
    const QString settings = parameter_form ? shift_comma_s(operand1_s, 1) : operand1_s;
    // A failed open still ends as a completed command; only the 5 in result_i tells the program.
    result_i = program->serialport_n[slot]->open_b(settings, QString()) ? 0 : 5;
}

void kk_section_l::serial_read_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    const int slot = serial_slot(command_s);
    const bool parameter_form = run.operands == 1;
    // The parameter form fails as a run-time failure, the operand form as a syntax error.
    const auto fail = [&](QString message) {
        // An empty message keeps the error_text that the failing call has already set.
        if (!message.isEmpty())
            z_p->error_text = message;
        if (parameter_form) {
            result_i = 5;
            sw = sw_done_command;
        } else {
            sw = sw_error;
        }
    };
    QString name = operand1_s;
    QString count_text = operand2_s;
    if (parameter_form) {
        if (parameter_sx.size() < 2) {
            result_i = 5;
            z_p->error_text = "under (parameter count/operand1)<2";
            sw = sw_done_command;
            return;
        }
        name = parameter_sx[0];
        count_text = shift_comma_s(operand1_s, 1);
    }
    // The target is resolved before the line is read, so a bad name costs no received data. It
    // stays the current target until w_set_data below, so no other name may be set in between.
    if (!w_set_name_b(name)) {
        fail(QString());
        return;
    }
    const int count = z_p->to_int_check(count_text, QChar('0'), 0, 1);
    // A count that is not a number is a run-time failure in both forms, so it does not go through
    // fail.
    if (!z_p->conversion_ok) {
        result_i = 5;
        sw = sw_done_command;
        return;
    }
    kk_serialport_l* line = program->serialport_n[slot];
    if (!line) {
        fail("not open serialport");
        return;
    }
    sw = sw_done_command;
    result_i = line->read(count);
    if (result_i != 0) {
        // Whatever code the read gave, the program sees 5.
        result_i = 5;
        return;
    }
    if (w_set_data(line->read_s) != 0)
        result_i = 5;
}

void kk_section_l::serial_write_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    kk_zz_l value;
    kk_zz_l kind;
    // An operand that cannot be resolved, like a line that is not open, stops with sw_error; only
    // the write itself reports through result_i.
    if (!get_data_b(&value, &kind, operand1_s)) {
        sw = sw_error;
        return;
    }
    kk_serialport_l* line = program->serialport_n[serial_slot(command_s)];
    if (!line) {
        z_p->error_text = "not open serialport";
        sw = sw_error;
        return;
    }
    // A write the port did not take whole is a failure the program can catch.
    result_i = line->write_b(value.word_s) ? 0 : 5;
    sw = sw_done_command;
}

void kk_section_l::serial_close_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    const int slot = serial_slot(command_s);
    // Closing a line that is not open is no failure: the statement ends with 0 either way.
    if (kk_serialport_l* line = program->serialport_n[slot]) {
        line->close_v();
        delete line;
        // serial_open_v takes any pointer here for an open line, so the slot must be null again
        // before it can be reused.
        program->serialport_n[slot] = nullptr;
    }
    result_i = 0;
    sw = sw_done_command;
}

void kk_section_l::send_v(run_l& run) {
    // The refusal comes first and sets its own state; a refused statement never reaches skipped_b.
    if (device_refused_b() || skipped_b(run))
        return;
    sw = sw_done_command;
    const int channel = z_p->to_int_check(operand1_s, QChar('-'), 0, 0);
    if (!z_p->conversion_ok) {
        z_p->error_text = command_s + "{" + operand1_s + "} not numeic";
        result_i = 5;
        return;
    }
    // Channels 1 to 99 pass; 0 and 100 end with 5, before anything is sent and without either
    // wait.
    if (channel < 1 || channel > 99) {
        z_p->error_text = command_s + "{" + operand1_s + "} number error";
        result_i = 5;
        return;
    }
    result_i = 0;
    if (z_mt_p->socket_n->send(z_p->to2_i_s(channel, 2), operand2_s, operand3_s) != 0) {
        // This wait adds to the one below: a failed send takes 1000 ms in all, a successful one
        // 500 ms.
        z_p->sleep_v(send_failure_pause_ms);
        result_i = 5;
    }
    z_p->sleep_v(send_pause_ms);
}

void kk_section_l::receive_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    if (command_s == "RECEIVE_BEEP")
        z_p->timer_beep = 2;
    // Runs before the channel is checked, so a RECEIVE with a bad number has still cancelled the
    // earlier one.
    z_mt_p->socket_n->receive_cancel();
    const int channel = z_p->to_int_check(operand1_s, QChar('-'), 0, 0);
    if (!z_p->conversion_ok) {
        z_p->error_text = "not numeric (" + command_s + "{" + operand1_s + "})";
        result_i = 5;
        return;
    }
    if (channel < 1 || channel > 99) {
        z_p->error_text = "bad recive number \"" + QString::number(channel) + "\"";
        result_i = 5;
        return;
    }
    result_i = z_mt_p->socket_n->receive(z_p->to2_i_s(channel, 2), z_mt_p) == 0 ? 0 : 5;
}

// Only sorts the operands into the two paths and sets sw_server_call; the checks and the transfer
// are in server_call_v. The paths are members because they must last from one state to the next.
void kk_section_l::server_v(run_l& run) {
    if (device_refused_b() || skipped_b(run))
        return;
    const bool parameter_form = run.operands == 1;
    if (command_s == "SERVER_PUT") {
        // The empty first path is filled with TMP in server_call_v.
        server_path1_s = "";
        server_path2_s = operand1_s;
    } else if (command_s == "SERVER_GET") {
        // In the parameter form SERVER_GET takes its first parameter as the second path, while
        // SERVER_BAT below takes it as the first. With separate operands both use them in the
        // order written.
        server_path1_s = parameter_form ? shift_comma_s(operand1_s, 1) : operand1_s;
        server_path2_s = parameter_form ? parameter_sx.value(0) : operand2_s;
    } else {
        server_path1_s = parameter_form ? parameter_sx.value(0) : operand1_s;
        server_path2_s = parameter_form ? shift_comma_s(operand1_s, 1) : z_p->replace_rn_s(operand2_s, QChar(' '));
    }
    sw = sw_server_call;
}

void kk_section_l::server_call_v(run_l& run) {
    Q_UNUSED(run);
    sw = sw_done_command;
    // Set in advance, so that each early return below counts as a failure; only the client call
    // replaces it.
    result_i = 5;
    // Only the first path may hold no blank; the second is passed on with its blanks.
    if (server_path1_s.contains(QChar(' '))) {
        z_p->error_text = "find ' ' (path name) " + command_s + "{" + server_path1_s + "}";
        return;
    }
    if (!z_p->dot_dot_check_b(server_path1_s) || !z_p->dot_dot_check_b(server_path2_s))
        return;
    if (server_path1_s.isEmpty())
        server_path1_s = "TMP";
    // A file the client could not open (-1) fails the statement like any other failure.
    result_i = z_mt_p->socket_n->client(command_s, server_path1_s, server_path2_s, z_mt_p) == 0 ? 0 : 5;
}

// The refusal table lists BAT_SERVER for every run mode, so the call sets sw_job_error and there
// is nothing left to do.
void kk_section_l::bat_server_v(run_l& run) {
    Q_UNUSED(run);
    device_refused_b();
}

void kk_section_l::url_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    const bool post = command_s == "URL_POST";
    QString file;
    QString address;
    QString proxy;
    QString data;
    if (run.operands == 1) {
        // GET takes file, address and proxy; POST has its data between address and proxy. The
        // proxy therefore starts after 2 or 3 parameters, which is needed - 1.
        const int needed = post ? 4 : 3;
        if (parameter_sx.size() < needed) {
            z_p->error_text = "not e (parameter count)<" + QString::number(needed);
            result_i = 5;
            return;
        }
        file = parameter_sx[0];
        address = parameter_sx[1];
        if (post)
            data = parameter_sx[2];
        proxy = shift_comma_s(operand1_s, needed - 1);
    } else {
        // With separate operands the proxy comes first and the address second; file and data stay
        // empty, for URL_POST as well.
        proxy = operand1_s;
        address = operand2_s;
    }
    kk_url_l* url = z_mt_p->url_n;
    result_i = url->url(file, proxy, address, data, post ? "POST" : "GET");
    // The name is kept whether or not the transfer succeeded.
    if (kk_program_l* program = program_n())
        program->system_value_s.insert("_URL", url->url_file_s);
}

void kk_section_l::xml_begin_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    // Stays 5 through every early return and becomes 0 only after the last name is registered.
    result_i = 5;
    if (parameter_sx.size() < 2) {
        z_p->error_text = "under (parameter count/operand1)<2";
        return;
    }
    kk_zz_l value;
    kk_zz_l kind;
    if (!get_data_b(&value, &kind, parameter_sx[0]))
        return;
    kk_program_l* program = program_n();
    const bool json = json_word(command_s);
    kk_xml_json_l* reader = new kk_xml_json_l(z_p, value.word_s, json ? 1 : 0);
    // The reader joins the list before its names are checked, so a BEGIN that fails on a name
    // still leaves one behind, and it stays the current reader until an END removes it.
    z_p->add_xm(json ? program->xm_json_n : program->xm_xml_n, reader);
    // Names registered before a bad one stay registered.
    for (int i = 1; i < parameter_sx.size(); ++i) {
        const QString name = parameter_sx[i];
        if (name.isEmpty()) {
            z_p->error_text = "data name is null";
            return;
        }
        // Here the call only proves that the name resolves, though it may create a W item on the
        // way. The reader keeps the name, and xml_run_v resolves it again when there is a value.
        if (!w_set_name_b(name))
            return;
        reader->xml_json_data_v(name);
    }
    result_i = 0;
}

// Readers stack up: a second BEGIN hides the first until its END, and CONTINUE and RUN work on the
// last one. An empty list gives null.
kk_xml_json_l* kk_section_l::last_reader_n() {
    kk_program_l* program = program_n();
    xm_l* list = json_word(command_s) ? program->xm_json_n : program->xm_xml_n;
    const int count = z_p->count_xm_i(list);
    return count > 0 ? z_p->at_xm(list, count - 1) : nullptr;
}

// The reader the last XML_BEGIN or JSON_BEGIN made; without one the statement fails.
kk_xml_json_l* kk_section_l::begun_reader_n() {
    kk_xml_json_l* reader = last_reader_n();
    if (!reader) {
        z_p->error_text = "XML_BEGIN not found";
        // A missing reader gives 1, which sets it apart from the 5 of a bad operand or a failed
        // assignment.
        result_i = 1;
    }
    return reader;
}

void kk_section_l::xml_continue_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    kk_xml_json_l* reader = begun_reader_n();
    if (!reader)
        return;
    kk_zz_l value;
    kk_zz_l kind;
    // value(0) gives an empty text when there is no parameter, where an index would run out of
    // range.
    if (!get_data_b(&value, &kind, parameter_sx.value(0))) {
        result_i = 5;
        return;
    }
    reader->xml_json_continue_v(value.word_s);
    result_i = 0;
}

void kk_section_l::xml_run_v(run_l& run) {
    if (skipped_b(run))
        return;
    sw = sw_done_command;
    kk_xml_json_l* reader = begun_reader_n();
    if (!reader)
        return;
    result_i = reader->xml_json_run();
    if (result_i != 0)
        return;
    const int count = z_p->count_s_i(reader->names_n);
    for (int i = 0; i < count; ++i) {
        // State 1 fills every name and state 0 none; any other state goes by the flag of each
        // name. With flags 1, 0, 1 the first and third names are set and the second keeps its old
        // value.
        const bool found = reader->fill_state == 1 ||
                           (reader->fill_state != 0 && reader->found_n->v.at(i) == 1);
        if (!found)
            continue;
        // The first name that fails ends the loop; the values assigned before it stay.
        if (!w_set_name_b(reader->names_n->v.at(i)) || w_set_data(reader->values_n->v.at(i)) != 0) {
            result_i = 5;
            return;
        }
    }
}

void kk_section_l::xml_end_v(run_l& run) {
    if (skipped_b(run))
        return;
    kk_program_l* program = program_n();
    xm_l* list = json_word(command_s) ? program->xm_json_n : program->xm_xml_n;
    const int count = z_p->count_xm_i(list);
    // An END without a reader is no failure, unlike CONTINUE and RUN.
    if (count > 0) {
        kk_xml_json_l* reader = z_p->at_xm(list, count - 1);
        // Taken off the list before it is deleted, so the list never holds a dead pointer; the
        // reader before it becomes the current one again.
        z_p->remove_xm_v(list, count - 1);
        delete reader;
    }
    result_i = 0;
    sw = sw_done_command;
}
