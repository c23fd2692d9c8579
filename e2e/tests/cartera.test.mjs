// "Cartera de crédito" is opened from Estadísticas: a run shows the open
// balance in its six grids, the age bands across.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const amount = (text) => Number(text.replace(/,/g, ''));

// Opens the form, runs it and reads the overdue band's total and the grand
// total; the form is built once per opening, so each call closes it again.
async function runPortfolio(page, check) {
  await openItem(page, 'Estadísticas', 'Cartera de crédito');
  const form = control(page, 'festadisticadecartera');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="UniButton1"]').click();
  await idle(page);
  if (check) await check(form);
  const grid = form.locator('[data-name="ptEDAD"]');
  await form.locator('.tabs > .tab', { hasText: 'EDAD DE LA CARTERA' }).click();
  await idle(page);
  const overdueRow = grid.locator('tbody tr', { hasText: 'F. Más de 120 días' });
  const overdue = (await overdueRow.count()) ? amount((await overdueRow.locator('td').allTextContents()).at(-1)) : 0;
  const company = form.locator('[data-name="ptCIA"]');
  await form.locator('.tabs > .tab', { hasText: 'COMPANIA' }).click();
  await idle(page);
  const totalRow = company.locator('tbody tr.pivot-grandtotal');
  const total = (await totalRow.count()) ? amount((await totalRow.locator('td').allTextContents()).at(-1)) : 0;
  await form.locator('.win-close').first().click();
  await form.waitFor({ state: 'detached' });
  return { overdue, total };
}

test('the portfolio statistic shows its grids with the age bands across', async () => {
  const page = await toMenu(browser);
  // Other browser tests leave open items in the demo company: count this
  // test's balances on top of what is there.
  const before = await runPortfolio(page);
  demoSql(`insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo,
                                          cob_codigo, cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_balance,
                                          cxc_estado)
             values ('01', '01', 'FT', 9101, 1, 'CL-1', null, '2024-03-10', '2024-03-10', 1234, 1234, 'A'),
                    ('01', '01', 'FT', 9102, 1, 'CL-1', null, '2024-03-10', '2059-12-01', 500, 500, 'A');`);
  const after = await runPortfolio(page, async (form) => {
    assert.ok(await form.locator('[data-name="dtpinicio"] input[type=text]').isDisabled());
    const tabs = await form.locator('.tabs > .tab').allTextContents();
    assert.deepEqual(tabs.map((t) => t.trim()),
      ['COMPANIA', 'SUCURSAL', 'GRUPO', 'COBRADOR', 'TIPO DE DOCUMENTO', 'EDAD DE LA CARTERA']);
    await form.locator('.tabs > .tab', { hasText: 'EDAD DE LA CARTERA' }).click();
    const bands = await form.locator('[data-name="ptEDAD"] thead tr').first().locator('th').allTextContents();
    assert.ok(bands.includes('A. Por vencer'), bands.join(', '));
    assert.ok(bands.includes('F. Más de 120 días'), bands.join(', '));
  });
  assert.equal(after.overdue - before.overdue, 1234);
  assert.equal(after.total - before.total, 1734);
});
