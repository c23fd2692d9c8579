// "Cartera de crédito" is opened from Estadísticas: a run shows the open
// balance in its six grids, the age bands across.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// What the demo company already holds (other browser tests leave open items
// behind), so the checks below count only this test's balances on top.
const held = (where) => Number(demoSql(`select coalesce(sum(cxc_balance), 0) from bi_cartera where cia_codigo = '01'${where}`));
const shown = (n) => n.toLocaleString('en-US', { maximumFractionDigits: 0 });

test('the portfolio statistic shows its grids with the age bands across', async () => {
  const overdueBefore = held(" and edad = 'F. Más de 120 días'");
  const totalBefore = held('');
  demoSql(`insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo,
                                          cob_codigo, cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance,
                                          cxc_estado)
             values ('01', '01', 'FT', 9101, 1, 'CL-1', null, '2024-03-10', '2024-03-10', 1234, 1234, 'A'),
                    ('01', '01', 'FT', 9102, 1, 'CL-1', null, '2024-03-10', '2059-12-01', 500, 500, 'A');`);
  const page = await toMenu(browser);
  await openItem(page, 'Estadísticas', 'Cartera de crédito');
  const form = control(page, 'festadisticadecartera');
  await form.waitFor();
  await idle(page);
  assert.ok(await form.locator('[data-name="dtpinicio"] input[type=text]').isDisabled());

  await form.locator('[data-name="UniButton1"]').click();
  await idle(page);

  const tabs = await form.locator('.tabs > .tab').allTextContents();
  assert.deepEqual(tabs.map((t) => t.trim()),
    ['COMPANIA', 'SUCURSAL', 'GRUPO', 'COBRADOR', 'TIPO DE DOCUMENTO', 'EDAD DE LA CARTERA']);
  const grid = form.locator('[data-name="ptEDAD"]');
  await form.locator('.tabs > .tab', { hasText: 'EDAD DE LA CARTERA' }).click();
  await idle(page);
  const bands = await grid.locator('thead tr').first().locator('th').allTextContents();
  assert.ok(bands.includes('A. Por vencer'), bands.join(', '));
  assert.ok(bands.includes('F. Más de 120 días'), bands.join(', '));
  const overdue = await grid.locator('tbody tr', { hasText: 'F. Más de 120 días' }).locator('td').allTextContents();
  assert.equal(overdue.at(-1), shown(overdueBefore + 1234));

  const company = form.locator('[data-name="ptCIA"]');
  await form.locator('.tabs > .tab', { hasText: 'COMPANIA' }).click();
  await idle(page);
  const total = await company.locator('tbody tr.pivot-grandtotal td').allTextContents();
  assert.equal(total.at(-1), shown(totalBefore + 1734));
});
