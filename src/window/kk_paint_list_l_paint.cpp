// The painting half of the paint list: the items in their order, line by line, with
// the form's background between and after them on the window.

#include <QColor>

#include "kk_keyboard_l.h"
#include "kk_paint_l.h"
#include "kk_paint_list_l.h"
#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"
#include "kk_zz_l.h"

namespace {

// The program the window shows, or null.
kk_program_l* current_n(kk_z_l* z, kk_z_mt_l* z_mt) {
    // With no program level on the list the answer is null whatever kk_program_n still holds, so a
    // stale pointer is not used for painting.
    if (!z_mt || !z_mt->program_list_n || z->count_pr_i(z_mt->program_list_n->pr_list_n) == 0)
        return nullptr;
    return z_mt->kk_program_n;
}

QBrush background_n(kk_z_l* z) { return z->palette.value(z->colour_index[2]); }

}  // namespace

void kk_paint_l::on_paint_v() {
    kk_zz_l mark;
    kk_zz_l line;
    kk_zz_l x;
    // -1 in mark switches the background fill off: an item painted by itself draws its text and
    // leaves the gaps around it alone.
    mark.x_f = line.x_f = x.x_f = -1.0f;
    on_paint_v(z_p->screen_painter_arg, &mark, &line, &x, 0.0f, 0, static_cast<float>(z_p->cell_size[0]),
               static_cast<float>(z_p->cell_size[1]), z_p->main_font, 0.0f, 0.0f, 0.0f);
}

void kk_paint_l::on_paint_v(QPainter* painter, kk_zz_l* mark, kk_zz_l* line, kk_zz_l* x, float right_limit,
                            int mode, float cell_width, float cell_height, QFont font, float x0, float y0,
                            float) {
    if (!z_mt_p)
        return;
    kk_program_l* program = current_n(z_p, z_mt_p);
    kk_zz_l column_at;
    kk_zz_l row_at;
    // The scroll step works on these copies, so the item keeps its own place in the form.
    column_at.position_i = column_i;
    row_at.position_i = row_i;
    if (program && (program->sw_y_scroll == 1 || program->sw_x_scroll == 1)) {
        // Leaving here moves neither line nor x, so the place of an item scrolled out of view is
        // filled as a gap by the next item or by the list's last loop.
        if (!program->scroll_set_b(&column_at, &row_at))
            return;
        if (row_at.position_i > program->form_high_i) {
            if (mode == 0 || program->program_kind_s != "NOT" || column_at.position_i > program->form_width_i)
                return;
        } else if (column_at.position_i > program->form_width_i) {
            return;
        }
    }
    const int col = column_at.position_i;
    const int row = row_at.position_i;
    const float left = (col - 1) * cell_width - 1;
    if (mark->x_f != -1.0f) {
        const QBrush background = background_n(z_p);
        while (static_cast<float>(row) > line->x_f) {
            const float n = line->x_f;
            if (mode != 1)
                z_mt_p->fill_rect_geta_v(painter, background, x0 + x->x_f, y0 + (n - 1) * cell_height - 1,
                                         right_limit - x->x_f, cell_height);
            x->x_f = 0.0f;
            line->x_f = n + 1.0f;
        }
        if (left - x->x_f >= 1.0f && mode != 1)
            z_mt_p->fill_rect_geta_v(painter, background, x0 + x->x_f, y0 + (line->x_f - 1) * cell_height - 1,
                                     left - x->x_f, cell_height);
        // The next gap starts here: column 5, width 10 and cells of 8 pixels give 15 * 8 - 2 =
        // 118.
        x->x_f = (col + width_i) * cell_width - 2;
    }
    z_mt_p->text_renderer_b(painter, mode, text_s, col, row, font, QColor(Qt::black), brush_n, x0, y0, width_i,
                            static_cast<int>(cell_width), static_cast<int>(cell_height));
}

void kk_paint_list_l::on_paint_v() {
    on_paint_v(z_p->screen_painter_arg, 0, static_cast<float>(z_p->cell_size[0]),
               static_cast<float>(z_p->cell_size[1]), z_p->main_font, 0.0f, 0.0f, 0.0f);
}

void kk_paint_list_l::on_paint_v(QPainter* painter, int mode, float cell_width, float cell_height, QFont font,
                                 float x0, float y0, float) {
    kk_program_l* program = current_n(z_p, z_mt_p);
    // The items share these cursors for one paint, each going on where the one before it stopped.
    kk_zz_l mark;
    kk_zz_l line;
    kk_zz_l x;
    const float right_limit = program ? program->form_width_i * (cell_width + 1) : 0.0f;
    for (int i = 0; i < count_i(); ++i)
        at_n(i)->on_paint_v(painter, &mark, &line, &x, right_limit, mode, cell_width, cell_height, font, x0, y0,
                            0.0f);
    if (mode == 0 && program) {
        const QBrush background = background_n(z_p);
        // Fills what follows the last item: the rest of its line, then whole lines down to the
        // form's height.
        while (line.x_f <= program->form_high_i) {
            z_mt_p->fill_rect_geta_v(painter, background, x0 + x.x_f, y0 + (line.x_f - 1) * cell_height - 1,
                                     right_limit - x.x_f, cell_height);
            x.x_f = 0.0f;
            line.x_f += 1.0f;
        }
    }
    // The caret comes last, since the fills and texts above would paint over it.
    if (z_p->printing == 0 && program)
        program->keyboard_n->caret_v();
}
