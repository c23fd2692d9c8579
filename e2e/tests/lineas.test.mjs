// A line is the article its code names. At the demo's fiscal store a buyer
// types LIC-2 and Tab, then, from the quantity, pastes NEV-10 into the code
// box and Tabs (as a scanner does): no refusal stands in the way, the row
// shows the refrigerator, and the purchase, saved and approved, leaves
// NEV-10's price where its own cost and margin put it. Runs on the embedded
// demo and, when the run has one, on the demo built on PostgreSQL.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, companySql, gridCell as cell, saveDocument, approve, money,
  purchaseHeader, focusOn } from '../lib.mjs';

const engines = [['SQLite', 'DEMO']];
if (process.env.BALEMO_APP_PG_TOKEN) engines.push(['PostgreSQL', process.env.BALEMO_APP_PG_TOKEN]);

const articleColumns = 'art_precio, art_costo_promedio, art_ultimo_costo';
const stockColumns = 'ara_existencia, ara_costo_promedio, ara_ultimo_costo';

async function openMenu(page, group, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: new RegExp(`^${group}$`) }) }).first().click();
  await page.locator('.tree-row:not(.parent) .tree-text:visible', { hasText: new RegExp(`^${caption}$`) }).first().click();
}

// Answers a "hay ordenes pendientes" question when one comes (open orders of
// the demo); any other message box fails the test.
async function noRefusal(page) {
  await idle(page);
  const dlg = page.locator('.dlg');
  if (await dlg.count()) {
    const text = await dlg.first().locator('.dlg-text').textContent();
    assert.equal(text, 'hay ordenes pendientes');
    await dlg.first().getByRole('button', { name: 'Sí' }).click();
    await idle(page);
  }
  assert.equal(await page.locator('.dlg').count(), 0);
}

for (const [engine, token] of engines) {
  describe(`the purchase line on ${engine}`, { concurrency: false }, () => {
    const sql = (q) => companySql(token, q);
    let browser;
    // NEV-10's prices and its stock at the store, given back when the file ends.
    let kept;
    before(async () => {
      browser = await launch();
      kept = {
        article: sql(`select ${articleColumns.split(', ').map((c) => `coalesce(${c}, 0)`).join(" || '|' || ")}
                        from articulos where cia_codigo = '01' and art_codigo = 'NEV-10'`).split('|'),
        stock: sql(`select ${stockColumns.split(', ').map((c) => `coalesce(${c}, 0)`).join(" || '|' || ")}
                      from articulos_almacen where cia_codigo = '01' and alm_codigo = '03' and art_codigo = 'NEV-10'`).split('|'),
      };
    });
    after(async () => {
      await browser.close();
      const set = (columns, values) => columns.split(', ').map((c, i) => `${c} = ${Number(values[i])}`).join(', ');
      sql(`update articulos set ${set(articleColumns, kept.article)} where cia_codigo = '01' and art_codigo = 'NEV-10';
           update articulos_almacen set ${set(stockColumns, kept.stock)}
            where cia_codigo = '01' and alm_codigo = '03' and art_codigo = 'NEV-10'`);
    });

    test('a code pasted over the line from the quantity is looked up, saved and priced as its own', async () => {
      const article = (code, column) => sql(`select ${column} from articulos where cia_codigo = '01' and art_codigo = '${code}'`);
      const nevera = {
        descripcion: `${article('NEV-10', 'art_descripcion')} ${article('NEV-10', 'art_referencia')}`,
        precio: Number(article('NEV-10', 'art_precio')),
        costo: Number(sql(`select ara_costo_promedio from articulos_almacen
                            where cia_codigo = '01' and alm_codigo = '03' and art_codigo = 'NEV-10'`)),
      };

      const page = await toMenu(browser, 'Estadísticas', token, '02');
      await openMenu(page, 'Compras', 'Compras');
      const compra = control(page, 'fcomprasavanzada');
      await compra.waitFor();
      await idle(page);
      const field = (name) => compra.locator(`[data-name="${name}"] input`).first();
      await purchaseHeader(page, compra, { supplier: 'SUP-1', reference: 'F-LIN-1', ncf: 'B0100000871' });
      assert.equal(await field('editalm_codigo').inputValue(), '03');

      await field('editart_codigo').fill('LIC-2');
      await field('editart_codigo').press('Tab');
      await noRefusal(page);
      await focusOn(page, 'editdti_cantidad');
      // From the quantity, untouched, back to the code: the new code and Tab.
      await field('editart_codigo').fill('NEV-10');
      await field('editart_codigo').press('Tab');
      await noRefusal(page);
      assert.equal(await field('editart_descripcion').inputValue(), nevera.descripcion);
      assert.equal(await field('editdti_costo').inputValue(), money(nevera.costo));
      assert.equal(await field('editprecioactual').inputValue(), money(nevera.precio));

      await field('editdti_cantidad').fill('2');
      await field('editdti_cantidad').press('Tab');
      await idle(page);
      await compra.locator('[data-name="btnok"]').click();
      await idle(page);
      await cell(compra, 0, 0).filter({ hasText: 'NEV-10' }).waitFor();
      assert.equal((await cell(compra, 0, 1).textContent()).trim(), nevera.descripcion);
      const numero = await saveDocument(page, compra);
      assert.match(numero, /^\d+$/);
      const [art, actual, costo, sugerido] = sql(`select art_codigo || '|' || art_precio_actual || '|' || dti_costo_bruto
          || '|' || art_precio_sugerido from transacciones_inv_detalle
         where cia_codigo = '01' and loc_codigo = '02' and tdo_codigo = 'CO' and tri_codigo = ${numero}`).split('|');
      assert.equal(art, 'NEV-10');
      assert.equal(Number(actual), nevera.precio);
      assert.equal(Number(costo), nevera.costo);
      // The refrigerator's own cost, ITBIS rate and margin, rounded by the company's step.
      const [rate, markup, step] = sql(`select art_porciento_itbis || '|' || art_markup || '|' || coalesce(par_aproximacion, 0)
          from articulos art join parametros_inv par on par.cia_codigo = art.cia_codigo
         where art.cia_codigo = '01' and art.art_codigo = 'NEV-10'`).split('|').map(Number);
      const raw = nevera.costo * (1 + rate / 100) * (1 + markup / 100);
      assert.equal(Number(sugerido), step ? Math.round(raw / step) * step : Math.round(raw * 100) / 100);
      await page.close();

      const sup = await toMenu(browser, 'Estadísticas', token, '02');
      await openMenu(sup, 'Autorizaciones', 'Compras');
      const monitor = control(sup, 'fautorizaciontransaccionesinventario');
      await monitor.waitFor();
      await idle(sup);
      await approve(sup, monitor, { loc: '02', tdo: 'CO', numero, article: 'NEV-10' });
      assert.equal(sql(`select tri_estado from transacciones_inv where loc_codigo = '02' and tdo_codigo = 'CO' and tri_codigo = ${numero}`), 'A');
      assert.equal(Number(article('NEV-10', 'art_precio')), Number(sugerido));
      await sup.close();
    });
  });
}
